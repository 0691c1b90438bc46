// `cmake --install` into a prefix of its own: the installed program finds the installed web
// engine module by its own way from its folder, not the build tree's module, and it loads.

#include "hosted/web/webmodule.h"
#include "hosted/web/webmoduleloader.h"
#include "support/webtestmain.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qiravon;

class TestWebModuleInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void theInstalledProgramFindsTheInstalledModule();

private:
    // Removed together with everything installed into it when the test object is destroyed.
    QTemporaryDir m_prefix;
    QString m_program;
};

void TestWebModuleInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    // Output and errors are merged, so a failing install shows all of its output in the failure
    // message.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(QIRAVON_CMAKE), {u"--install"_s, QStringLiteral(QIRAVON_BUILD_DIR),
                                                  u"--prefix"_s, m_prefix.path()});
    // Allows the install two minutes before the test case fails.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());

    // Wherever the install rules put the program.
    QDirIterator it(m_prefix.path(), {u"qiravon"_s}, QDir::Files | QDir::Executable,
                    QDirIterator::Subdirectories);
    // The search covers every subfolder for an executable file named qiravon, and the first one
    // found is used.
    QVERIFY(it.hasNext());
    m_program = it.next();
}

void TestWebModuleInstall::theInstalledProgramFindsTheInstalledModule()
{
    const QString programDir = QFileInfo(m_program).absolutePath();
    // The loader searches only the folders that webModuleFolders derives from the installed
    // program's folder, so a module found in the build tree would fail the check below.
    WebModuleLoader loader(webModuleFolders(programDir,
                                            QStringLiteral(QIRAVON_WEB_MODULE_INSTALLED_RELDIR),
                                            QStringLiteral(QIRAVON_WEB_MODULE_BUILD_RELDIR)),
                           QStringLiteral(QIRAVON_WEB_MODULE_FILE));
    QString error;
    QVERIFY2(loader.module(&error), qPrintable(error));
    // Both sides are canonical, so a link anywhere in the temporary path cannot defeat the
    // comparison. The trailing slash keeps a sibling folder whose name begins with the prefix's
    // name from matching.
    const QString from = QFileInfo(loader.loadedFrom()).canonicalFilePath();
    const QString prefix = QFileInfo(m_prefix.path()).canonicalFilePath() + u'/';
    QVERIFY2(from.startsWith(prefix), qPrintable(from));
}

QIRAVON_WEB_TEST_MAIN(TestWebModuleInstall)

#include "tst_webmoduleinstall.moc"
