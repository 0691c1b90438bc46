#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusVariant>
#include <QVariantMap>

namespace qiravon {

//! org.freedesktop.DBus.Properties for the other adaptors of the object it is made for, in
//! place of QtDBus's own. QtDBus converts a written value to the property's type whatever
//! type it came as, so the string "0.3" or true set the volume; here a value must come as the
//! property's own type, else the call is refused with InvalidArgs and nothing changes. Reads
//! answer as QtDBus's own do.
class MprisProperties final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    // QtDBus describes this interface on every object already; a second description would
    // list it twice.
    Q_CLASSINFO("D-Bus Introspection", "")

public:
    //! `context` is `object`'s: QtDBus gives the call in hand to the object an adaptor
    //! serves, not to the adaptor.
    MprisProperties(QObject* object, const QDBusContext& context);

public Q_SLOTS:
    // Named as the interface names the arguments, since the bus shows these names.
    QDBusVariant Get(const QString& interface_name, const QString& property_name);
    QVariantMap GetAll(const QString& interface_name);
    void Set(const QString& interface_name, const QString& property_name,
             const QDBusVariant& value);

private:
    const QDBusContext& m_context;
};

} // namespace qiravon
