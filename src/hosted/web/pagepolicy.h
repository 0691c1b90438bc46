#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

namespace qiravon {

//! True for an address a page may open or hand to the desktop's browser: http or https with a
//! host. Every other scheme either reads local things or starts another program.
[[nodiscard]] bool isWebAddress(const QUrl& url);

//! The local files the program itself showed in a browser. A page may come back to one of
//! them (a reload, a link to itself), never reach any other local file. Files are compared by
//! where they really are, so ".." and symbolic links lead nowhere new.
class LocalPages
{
public:
    //! Lets `path` be shown; called for each local page the program navigates to.
    void allow(const QString& path);
    //! True when `url` is a file URL of an allowed page, whatever its query or fragment.
    [[nodiscard]] bool contains(const QUrl& url) const;

private:
    QSet<QString> m_paths;
};

//! Whether a page may go to `url` in one of its frames. The top document may be a web page
//! or one of `local`; a frame may also hold what the engine makes up itself (about:, data:,
//! blob:). Anything else, file: and the schemes of other programs, stays shut.
[[nodiscard]] bool mayNavigate(const QUrl& url, bool isMainFrame, const LocalPages& local);

} // namespace qiravon
