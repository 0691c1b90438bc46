/*
 * Answers proxy queries from the system's settings, either per query or for one URL.
 */
#include "player/systemproxy.h"

#include <QUrl>

namespace qiravon {

QList<QNetworkProxy> SystemProxy::queryProxy(const QNetworkProxyQuery& query)
{
    return systemProxyForQuery(query);
}

QNetworkProxy SystemProxy::forUrl(const QUrl& url)
{
    const QList<QNetworkProxy> proxies = systemProxyForQuery(QNetworkProxyQuery(url));
    // An empty answer becomes an explicit NoProxy.
    return proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
}

} // namespace qiravon
