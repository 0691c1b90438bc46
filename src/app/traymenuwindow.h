#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace qiravon {

//! The window that owns the tray icon's menu. It exists only to hold the menu and is never
//! shown; its menu pops up at the pointer instead of serving as a menu bar.
class TrayMenuWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TrayMenuWindow(QWidget* parent = nullptr);
    ~TrayMenuWindow() override;

    //! "popup": the menu itself
    [[nodiscard]] QMenu* menu() const { return m_menu; }
    //! "恢复窗口": show the main window
    [[nodiscard]] QAction* restoreAction() const { return m_restoreAction; }
    //! "-": a separator, which cannot be chosen
    [[nodiscard]] QAction* separator() const { return m_separator; }
    //! "退出": end the program
    [[nodiscard]] QAction* exitAction() const { return m_exitAction; }

private:
    // Named by role; the design's names stay as the objects' objectName.
    QMenu* m_menu = nullptr;
    QAction* m_restoreAction = nullptr;
    QAction* m_separator = nullptr;
    QAction* m_exitAction = nullptr;
};

} // namespace qiravon
