#include "app/traymenuwindow.h"

#include "common/twips.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace qiravon {

TrayMenuWindow::TrayMenuWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"Form2"_s);
    setWindowTitle(u"Form2"_s);
    resize(twipsToPx(4680), twipsToPx(3090));

    m_menu = new QMenu(u"popup"_s, this);
    m_menu->setObjectName(u"pop"_s);
    m_restoreAction = m_menu->addAction(u"恢复窗口"_s);
    m_restoreAction->setObjectName(u"free"_s);
    m_separator = m_menu->addSeparator();
    // Its caption "-" only ever meant "a separator"; some styles would print it on the line.
    m_separator->setObjectName(u"a1"_s);
    m_exitAction = m_menu->addAction(u"退出"_s);
    m_exitAction->setObjectName(u"exit"_s);
}

TrayMenuWindow::~TrayMenuWindow() = default;

} // namespace qiravon
