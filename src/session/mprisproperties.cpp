/*
 * Answers Properties calls (Get, GetAll, Set) for the adaptors that share this adaptor's parent
 * object. Each call first gathers those adaptors by the interface their "D-Bus Interface" class
 * info names, or takes all of them when no interface is named. It then looks each property up by
 * name on their meta-objects, keeping only properties past QObject's own whose type has a bus
 * signature. Errors go back through the served object's context, and the slot's own return value
 * is then empty and unused.
 */
#include "session/mprisproperties.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMetaProperty>

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

QString interfaceOf(const QObject* adaptor)
{
    const QMetaObject* meta = adaptor->metaObject();
    // An adaptor without this class info gets an empty name, so only a request with an empty
    // interface name reaches it.
    const int at = meta->indexOfClassInfo("D-Bus Interface");
    return at < 0 ? QString() : QString::fromLatin1(meta->classInfo(at).value());
}

// The adaptors beside this one that carry `interfaceName`; all of them when it is empty, as
// the interface allows.
QList<QObject*> adaptorsFor(const QObject* self, const QString& interfaceName)
{
    QList<QObject*> found;
    for (QObject* child : self->parent()->children()) {
        if (child != self && qobject_cast<QDBusAbstractAdaptor*>(child) &&
            (interfaceName.isEmpty() || interfaceOf(child) == interfaceName))
            found.append(child);
    }
    return found;
}

// The properties a desktop sees: those after QObject's own with a type the bus can carry.
QMetaProperty busProperty(const QObject* adaptor, const QString& name)
{
    const QMetaObject* meta = adaptor->metaObject();
    const int at = meta->indexOfProperty(name.toUtf8().constData());
    // indexOfProperty gives -1 for an unknown name, which is also below this count, so one test
    // turns away both unknown names and QObject's own objectName.
    if (at < QObject::staticMetaObject.propertyCount())
        return {};
    const QMetaProperty property = meta->property(at);
    // A default QMetaProperty is neither valid nor readable, which is what the callers test for.
    return QDBusMetaType::typeToSignature(property.metaType()) ? property : QMetaProperty();
}

} // namespace

MprisProperties::MprisProperties(QObject* object, const QDBusContext& context)
    : QDBusAbstractAdaptor(object), m_context(context)
{
}

QDBusVariant MprisProperties::Get(const QString& interface_name, const QString& property_name)
{
    const QList<QObject*> adaptors = adaptorsFor(this, interface_name);
    // The first adaptor with a readable property of that name answers.
    for (QObject* adaptor : adaptors) {
        if (const QMetaProperty p = busProperty(adaptor, property_name); p.isReadable())
            return QDBusVariant(p.read(adaptor));
    }
    // An empty list only means an unknown interface when one was named; otherwise the property is
    // missing.
    if (adaptors.isEmpty() && !interface_name.isEmpty())
        m_context.sendErrorReply(QDBusError::UnknownInterface, u"No interface "_s + interface_name);
    else
        m_context.sendErrorReply(QDBusError::UnknownProperty, u"No property "_s + property_name);
    return {};
}

QVariantMap MprisProperties::GetAll(const QString& interface_name)
{
    const QList<QObject*> adaptors = adaptorsFor(this, interface_name);
    if (adaptors.isEmpty() && !interface_name.isEmpty()) {
        m_context.sendErrorReply(QDBusError::UnknownInterface, u"No interface "_s + interface_name);
        return {};
    }
    QVariantMap all;
    for (QObject* adaptor : adaptors) {
        const QMetaObject* meta = adaptor->metaObject();
        // Each name goes through busProperty again, so properties without a bus type are left out.
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p =
                busProperty(adaptor, QString::fromLatin1(meta->property(i).name()));
            if (p.isReadable())
                all.insert(QString::fromLatin1(p.name()), p.read(adaptor));
        }
    }
    return all;
}

void MprisProperties::Set(const QString& interface_name, const QString& property_name,
                          const QDBusVariant& value)
{
    const QList<QObject*> adaptors = adaptorsFor(this, interface_name);
    for (QObject* adaptor : adaptors) {
        const QMetaProperty p = busProperty(adaptor, property_name);
        // The first adaptor that has the property settles the call, whether it writes or refuses.
        if (!p.isValid())
            continue;
        if (!p.isWritable()) {
            m_context.sendErrorReply(QDBusError::PropertyReadOnly,
                                     property_name + u" is read-only"_s);
        } else if (value.variant().metaType() != p.metaType()) {
            m_context.sendErrorReply(
                QDBusError::InvalidArgs,
                u"%1 takes %2"_s.arg(
                    property_name,
                    QString::fromLatin1(QDBusMetaType::typeToSignature(p.metaType()))));
        } else {
            p.write(adaptor, value.variant());
        }
        return;
    }
    if (adaptors.isEmpty() && !interface_name.isEmpty())
        m_context.sendErrorReply(QDBusError::UnknownInterface, u"No interface "_s + interface_name);
    else
        m_context.sendErrorReply(QDBusError::UnknownProperty, u"No property "_s + property_name);
}

} // namespace qiravon
