#include "hosted/web/pagepolicy.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

QString whereItIs(const QString& path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // A page that is missing still gets the engine's own error page in its place.
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

} // namespace

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

void LocalPages::allow(const QString& path)
{
    m_paths.insert(whereItIs(path));
}

bool LocalPages::contains(const QUrl& url) const
{
    // A file URL with a host names another machine's file; none is ever shown.
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return false;
    const QString path = url.toLocalFile();
    return !path.isEmpty() && m_paths.contains(whereItIs(path));
}

bool mayNavigate(const QUrl& url, bool isMainFrame, const LocalPages& local)
{
    if (isWebAddress(url))
        return true;
    if (url.isLocalFile())
        return local.contains(url);
    // Pages build their players' frames from these; they never leave the engine.
    const QString scheme = url.scheme();
    return !isMainFrame && (scheme == u"about"_s || scheme == u"data"_s || scheme == u"blob"_s);
}

} // namespace qiravon
