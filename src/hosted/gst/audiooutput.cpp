#include "hosted/gst/audiooutput.h"

#include "hosted/gst/gstptr.h"
#include "player/log.h"

#include <QSet>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace qiravon::gst {

namespace {

// PulseAudio's sink also reaches PipeWire through pipewire-pulse, which every PipeWire
// desktop runs, so it comes first; PipeWire's own sink covers a PipeWire without it. ALSA is
// the device itself, last because it takes the card from the sound server where there is
// one. autoaudiosink is not asked: it goes by rank, reaches JACK (whose client library hangs
// for ever on a stale /dev/shm/jack_db-0) and ends in a sink that plays nothing while the
// player says it plays. OSS is gone from current kernels, and JACK users route through
// PipeWire or a PulseAudio bridge.
constexpr const char* kOutputOrder[] = {"pulsesink", "pipewiresink", "alsasink"};

// Outputs whose opening overran its bound and has not returned yet. Their thread is still
// inside the server's or the device's client library; trying them again would only pile up
// more such threads.
std::mutex g_stuckMutex;
QSet<QString>& stuckOutputs()
{
    static auto* stuck = new QSet<QString>; // never destroyed: stuck threads may outlive exit
    return *stuck;
}

bool isStuck(const QString& name)
{
    std::lock_guard lock(g_stuckMutex);
    return stuckOutputs().contains(name);
}

void setStuck(const QString& name, bool stuck)
{
    std::lock_guard lock(g_stuckMutex);
    if (stuck)
        stuckOutputs().insert(name);
    else
        stuckOutputs().remove(name);
}

GstElement* makeCandidate(const QString& description)
{
    const QByteArray text = description.toUtf8();
    if (GstElement* sink = gst_element_factory_make(text.constData(), nullptr))
        return GST_ELEMENT(gst_object_ref_sink(sink));
    // A description such as "fakesink sync=true" for tests and measurements.
    GError* raw = nullptr;
    GstElement* bin = gst_parse_bin_from_description(text.constData(), TRUE, &raw);
    const ErrorPtr error{raw};
    if (!bin)
        return nullptr;
    return GST_ELEMENT(gst_object_ref_sink(bin));
}

struct Trial
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    GstStateChangeReturn result = GST_STATE_CHANGE_FAILURE;
};

// Opening is readying: an audio sink connects to its server or opens its device on the way
// from NULL to READY. Done on a thread of its own, as nothing bounds how long it takes.
// Empty when it opened; otherwise why not.
QString openWithin(GstElement* element, const QString& name, int timeoutMs)
{
    // The element is not in a pipeline yet: without a bus of its own, what it says on
    // failing would be lost.
    const BusPtr bus{gst_bus_new()};
    gst_element_set_bus(element, bus.get());
    auto trial = std::make_shared<Trial>();
    gst_object_ref(element);
    std::thread([trial, element, name] {
        const ElementPtr held{element};
        const GstStateChangeReturn result = gst_element_set_state(element, GST_STATE_READY);
        std::lock_guard lock(trial->mutex);
        trial->result = result;
        trial->finished = true;
        if (trial->abandoned) {
            gst_element_set_state(element, GST_STATE_NULL);
            setStuck(name, false);
            qCInfo(lcPlayer, "the audio output %ls came back from opening", qUtf16Printable(name));
        }
        trial->done.notify_all();
    }).detach();

    std::unique_lock lock(trial->mutex);
    if (!trial->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&trial] { return trial->finished; })) {
        trial->abandoned = true;
        setStuck(name, true);
        gst_element_set_bus(element, nullptr);
        return QStringLiteral("did not open within %1 ms").arg(timeoutMs);
    }
    QString reason;
    if (trial->result == GST_STATE_CHANGE_FAILURE) {
        reason = QStringLiteral("failed to open");
        if (const MessagePtr message{gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR)}) {
            GError* raw = nullptr;
            gst_message_parse_error(message.get(), &raw, nullptr);
            if (const ErrorPtr error{raw})
                reason = QString::fromUtf8(error->message);
        }
        gst_element_set_state(element, GST_STATE_NULL);
    }
    gst_element_set_bus(element, nullptr);
    return reason;
}

bool hasTsOffset(GstElement* element)
{
    return g_object_class_find_property(G_OBJECT_GET_CLASS(element), "ts-offset") != nullptr;
}

// A plain sink has ts-offset itself; a bin from a description has it on the sink inside.
GstElement* tsOffsetTarget(GstElement* output)
{
    if (hasTsOffset(output) || !GST_IS_BIN(output))
        return hasTsOffset(output) ? output : nullptr;
    GstIterator* it = gst_bin_iterate_sinks(GST_BIN(output));
    GValue item = G_VALUE_INIT;
    GstElement* found = nullptr;
    while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (hasTsOffset(element))
            found = element;
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

// --- The bin -------------------------------------------------------------------------------

struct OutputState
{
    QStringList candidates;
    int timeoutMs = 0;
    GstPad* ghost = nullptr;      // owned by the element
    std::mutex mutex;             // guards the two below: ts-offset is set from streaming threads
    GstElement* chosen = nullptr; // a child of the bin while it is READY or above
    gint64 tsOffset = 0;
};

struct OutputBin
{
    GstBin bin;
    OutputState* state;
};

struct OutputBinClass
{
    GstBinClass parentClass;
};

enum : guint
{
    kPropTsOffset = 1
};

GstElementClass* g_parentClass = nullptr;

OutputState& stateOf(gpointer object)
{
    return *static_cast<OutputBin*>(object)->state;
}

void applyTsOffset(OutputState& state)
{
    if (state.chosen)
        if (GstElement* target = tsOffsetTarget(state.chosen))
            g_object_set(target, "ts-offset", state.tsOffset, nullptr);
}

bool openOutput(GstElement* self)
{
    OutputState& state = stateOf(self);
    QStringList failures;
    for (const QString& name : std::as_const(state.candidates)) {
        if (isStuck(name)) {
            failures << name + QStringLiteral(": still opening from an earlier try");
            continue;
        }
        const ElementPtr element{makeCandidate(name)};
        if (!element) {
            failures << name + QStringLiteral(": cannot be made");
            continue;
        }
        if (const QString reason = openWithin(element.get(), name, state.timeoutMs);
            !reason.isEmpty()) {
            qCWarning(lcPlayer, "audio output %ls: %ls", qUtf16Printable(name),
                      qUtf16Printable(reason));
            failures << name + QStringLiteral(": ") + reason;
            continue;
        }
        const PadPtr pad{gst_element_get_static_pad(element.get(), "sink")};
        if (!pad || !GST_OBJECT_FLAG_IS_SET(element.get(), GST_ELEMENT_FLAG_SINK)) {
            gst_element_set_state(element.get(), GST_STATE_NULL);
            failures << name + QStringLiteral(": is not an output");
            continue;
        }
        gst_bin_add(GST_BIN(self), element.get()); // the bin takes a reference of its own
        gst_ghost_pad_set_target(GST_GHOST_PAD(state.ghost), pad.get());
        std::lock_guard lock(state.mutex);
        state.chosen = element.get();
        applyTsOffset(state);
        qCDebug(lcPlayer, "audio output: %ls", qUtf16Printable(name));
        return true;
    }
    if (state.candidates.isEmpty())
        failures << QStringLiteral("no audio output is installed");
    const QString detail = failures.join(QStringLiteral("; "));
    qCWarning(lcPlayer, "no audio output opened (%ls)", qUtf16Printable(detail));
    gst_element_message_full(
        self, GST_MESSAGE_ERROR, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_WRITE,
        g_strdup("Could not open an audio output."), g_strdup(detail.toUtf8().constData()),
        __FILE__, GST_FUNCTION, __LINE__);
    return false;
}

void closeOutput(GstElement* self)
{
    OutputState& state = stateOf(self);
    GstElement* chosen = nullptr;
    {
        std::lock_guard lock(state.mutex);
        chosen = std::exchange(state.chosen, nullptr);
    }
    if (!chosen)
        return;
    gst_ghost_pad_set_target(GST_GHOST_PAD(state.ghost), nullptr);
    gst_element_set_state(chosen, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(self), chosen);
}

GstStateChangeReturn changeState(GstElement* self, GstStateChange transition)
{
    if (transition == GST_STATE_CHANGE_NULL_TO_READY && !openOutput(self))
        return GST_STATE_CHANGE_FAILURE;
    const GstStateChangeReturn result = g_parentClass->change_state(self, transition);
    // Readied again, it chooses again: the output that worked last time may be gone.
    if (transition == GST_STATE_CHANGE_READY_TO_NULL)
        closeOutput(self);
    return result;
}

void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec)
{
    if (id != kPropTsOffset) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        return;
    }
    OutputState& state = stateOf(object);
    std::lock_guard lock(state.mutex);
    state.tsOffset = g_value_get_int64(value);
    applyTsOffset(state);
}

void getProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec)
{
    if (id != kPropTsOffset) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        return;
    }
    OutputState& state = stateOf(object);
    std::lock_guard lock(state.mutex);
    g_value_set_int64(value, state.tsOffset);
}

void finalize(GObject* object)
{
    delete std::exchange(static_cast<OutputBin*>(static_cast<void*>(object))->state, nullptr);
    G_OBJECT_CLASS(g_parentClass)->finalize(object);
}

void classInit(gpointer klass, gpointer)
{
    g_parentClass = static_cast<GstElementClass*>(g_type_class_peek_parent(klass));
    GObjectClass* objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = setProperty;
    objectClass->get_property = getProperty;
    objectClass->finalize = finalize;
    // Where playbin and the first-audio clock look for the sink's offset.
    g_object_class_install_property(
        objectClass, kPropTsOffset,
        g_param_spec_int64("ts-offset", "TS offset", "Offset of the chosen output, in ns",
                           G_MININT64, G_MAXINT64, 0,
                           static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
    elementClass->change_state = changeState;
    // "Sink" is how errors are told to come from the output, whichever element raised them.
    gst_element_class_set_static_metadata(elementClass, "Audio output", "Sink/Audio",
                                          "Plays to the first audio output that opens in time",
                                          "Qiravon");
}

void instanceInit(GTypeInstance* instance, gpointer)
{
    auto* self = reinterpret_cast<OutputBin*>(instance);
    self->state = new OutputState;
    self->state->ghost = gst_ghost_pad_new_no_target("sink", GST_PAD_SINK);
    gst_element_add_pad(GST_ELEMENT(self), self->state->ghost);
}

GType outputBinType()
{
    static const GType type =
        g_type_register_static_simple(GST_TYPE_BIN, "QiravonAudioOutput", sizeof(OutputBinClass),
                                      classInit, sizeof(OutputBin), instanceInit, GTypeFlags(0));
    return type;
}

bool factoryInstalled(const QString& name)
{
    GstElementFactory* factory = gst_element_factory_find(name.toUtf8().constData());
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

} // namespace

QStringList audioOutputCandidates(const std::function<bool(const QString& factory)>& installed)
{
    QStringList candidates;
    for (const char* name : kOutputOrder)
        if (const QString factory = QString::fromLatin1(name); installed(factory))
            candidates << factory;
    return candidates;
}

bool isAudioOutputStuck(const QString& candidate)
{
    return isStuck(candidate);
}

GstElement* makeAudioOutput(const AudioOutputSpec& output)
{
    auto* element = static_cast<GstElement*>(g_object_new(outputBinType(), nullptr));
    OutputState& state = stateOf(element);
    state.candidates =
        output.candidates.isEmpty() ? audioOutputCandidates(factoryInstalled) : output.candidates;
    state.timeoutMs = output.openTimeoutMs;
    return element;
}

} // namespace qiravon::gst
