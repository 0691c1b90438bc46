/*
 * Turns one GStreamer bus message into a PipelineReport the player can act on, or into nothing.
 * decodeBusMessage switches on the message type: it fills end-of-stream and buffering reports
 * directly and hands errors, tags and element messages to helpers. An error carries its GError
 * domain and code, plus the kind of element that raised it, judged from that element's class
 * metadata. An element message becomes either a missing-plugin report or the HTTP status and two
 * headers of a response.
 */
#include "hosted/gst/busreport.h"

#include "hosted/gst/gstptr.h"
#include "player/titlepacing.h"

#include <gst/pbutils/missing-plugins.h>

namespace qiravon::gst {

namespace {

// Compares the quark by identity. Any domain outside GStreamer's four, such as an error from
// another library, gives Other.
FailureFacts::Domain domainOf(GQuark domain)
{
    if (domain == GST_CORE_ERROR)
        return FailureFacts::Domain::Core;
    if (domain == GST_LIBRARY_ERROR)
        return FailureFacts::Domain::Library;
    if (domain == GST_RESOURCE_ERROR)
        return FailureFacts::Domain::Resource;
    if (domain == GST_STREAM_ERROR)
        return FailureFacts::Domain::Stream;
    return FailureFacts::Domain::Other;
}

// These checks fail the build if a player-side constant ever differs from GStreamer's value.
// errorReport copies error->code into FailureFacts unchanged, so the two sets must agree.
static_assert(errorcode::CoreMissingPlugin == GST_CORE_ERROR_MISSING_PLUGIN);
static_assert(errorcode::ResourceFailed == GST_RESOURCE_ERROR_FAILED);
static_assert(errorcode::ResourceNotFound == GST_RESOURCE_ERROR_NOT_FOUND);
static_assert(errorcode::ResourceOpenRead == GST_RESOURCE_ERROR_OPEN_READ);
static_assert(errorcode::ResourceOpenWrite == GST_RESOURCE_ERROR_OPEN_WRITE);
static_assert(errorcode::ResourceOpenReadWrite == GST_RESOURCE_ERROR_OPEN_READ_WRITE);
static_assert(errorcode::ResourceRead == GST_RESOURCE_ERROR_READ);
static_assert(errorcode::ResourceWrite == GST_RESOURCE_ERROR_WRITE);
static_assert(errorcode::StreamFailed == GST_STREAM_ERROR_FAILED);
static_assert(errorcode::StreamTypeNotFound == GST_STREAM_ERROR_TYPE_NOT_FOUND);
static_assert(errorcode::StreamWrongType == GST_STREAM_ERROR_WRONG_TYPE);
static_assert(errorcode::StreamCodecNotFound == GST_STREAM_ERROR_CODEC_NOT_FOUND);

// By the element's class, which every element states ("Source/Network", "Sink/Audio",
// "Codec/Demuxer"). A sink first: playbin's own output bin is "Generic/Bin/Sink". Other
// bins (uridecodebin is "Generic/Bin/Decoder") speak for what went on inside them.
ElementKind kindOf(GstObject* raiser)
{
    if (!raiser || !GST_IS_ELEMENT(raiser))
        return ElementKind::Other;
    const gchar* klass =
        gst_element_class_get_metadata(GST_ELEMENT_GET_CLASS(raiser), GST_ELEMENT_METADATA_KLASS);
    if (!klass)
        return ElementKind::Other;
    const QByteArrayView k(klass);
    if (k.contains("Sink"))
        return ElementKind::Sink;
    if (k.contains("Source"))
        return ElementKind::Source;
    // Any remaining bin counts as Other even if its class also names a decoder. For example,
    // "Generic/Bin/Decoder" never reaches the decoder test below.
    if (k.contains("Bin"))
        return ElementKind::Other;
    if (k.contains("Demuxer") || k.contains("Decoder") || k.contains("Parser") ||
        k.contains("Depayloader"))
        return ElementKind::Decoder;
    return ElementKind::Other;
}

// Matches names case-insensitively and returns the first matching field that holds a string. A
// matching field of another type is skipped, and no match gives an empty array. The caller ensures
// headers is non-null.
QByteArray headerValue(const GstStructure* headers, const char* wanted)
{
    const int n = gst_structure_n_fields(headers);
    for (int i = 0; i < n; ++i) {
        const char* name = gst_structure_nth_field_name(headers, static_cast<guint>(i));
        if (g_ascii_strcasecmp(name, wanted) != 0)
            continue;
        const GValue* value = gst_structure_get_value(headers, name);
        if (G_VALUE_HOLDS_STRING(value))
            return QByteArray(g_value_get_string(value));
    }
    return {};
}

PipelineReport errorReport(GstMessage* message)
{
    PipelineReport report;
    report.kind = PipelineReport::Kind::Error;
    GError* raw = nullptr;
    gchar* debug = nullptr;
    // Parsing hands over ownership of both the GError and the debug string. Wrapping them at once
    // frees both on every return, the early one included.
    gst_message_parse_error(message, &raw, &debug);
    const ErrorPtr error{raw};
    const CharPtr debugText{debug};
    report.debugText = QString::fromUtf8(debugText.get());
    // Without a GError only the debug text is set, and the failure facts keep their defaults.
    if (!error)
        return report;
    report.errorText = QString::fromUtf8(error->message);
    FailureFacts& f = report.failure;
    f.domain = domainOf(error->domain);
    f.code = error->code;
    f.raisedBy = kindOf(GST_MESSAGE_SRC(message));
    // A missing plug-in can also arrive as an element message, which elementReport handles; both
    // paths set the same flag.
    f.missingPlugin =
        error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN;
    return report;
}

std::optional<PipelineReport> tagReport(GstMessage* message)
{
    PipelineReport report;
    report.kind = PipelineReport::Kind::Tags;
    GstTagList* tags = nullptr;
    // The tag list comes back with a reference of its own, released once the title and bit rate
    // are read.
    gst_message_parse_tag(message, &tags);
    // Peeked, not copied, and cut before it is decoded: a station may send a long title with
    // every block, and each costs only the part that can be shown. An empty title is a title
    // too: it clears the one shown.
    if (gst_tag_list_get_tag_size(tags, GST_TAG_TITLE) > 0) {
        const gchar* title = nullptr;
        gst_tag_list_peek_string_index(tags, GST_TAG_TITLE, 0, &title);
        report.title = boundedTitle(title);
    }
    guint bitrate = 0;
    if (gst_tag_list_get_uint(tags, GST_TAG_BITRATE, &bitrate) ||
        gst_tag_list_get_uint(tags, GST_TAG_NOMINAL_BITRATE, &bitrate))
        report.bitrateKbps = static_cast<int>((bitrate + 500) / 1000);
    gst_tag_list_unref(tags);
    // A tag message with neither a title nor a positive bit rate, such as one naming only an
    // artist, yields nothing.
    if (!report.title && report.bitrateKbps <= 0)
        return std::nullopt;
    return report;
}

std::optional<PipelineReport> elementReport(GstMessage* message)
{
    const GstStructure* s = gst_message_get_structure(message);
    PipelineReport report;
    if (gst_is_missing_plugin_message(message)) {
        report.kind = PipelineReport::Kind::MissingPlugin;
        report.failure.missingPlugin = true;
        const GstCaps* caps = nullptr;
        // gst_structure_get returns the caps with a new reference, hence the unref below; the
        // const_cast only undoes the pointer's declared constness.
        if (gst_structure_get(s, "detail", GST_TYPE_CAPS, &caps, nullptr) && caps) {
            // Only the first structure's media type is kept; empty or ANY caps name no type, so
            // missingCaps stays unset.
            if (!gst_caps_is_empty(caps) && !gst_caps_is_any(caps))
                report.failure.missingCaps =
                    gst_structure_get_name(gst_caps_get_structure(caps, 0));
            gst_caps_unref(const_cast<GstCaps*>(caps));
        }
        const CharPtr description{gst_missing_plugin_message_get_description(message)};
        report.missingPlugin = QString::fromUtf8(description.get());
        return report;
    }
    if (!s || !gst_structure_has_name(s, "http-headers"))
        return std::nullopt;
    report.kind = PipelineReport::Kind::HttpHeaders;
    guint code = 0;
    // A status of 0 is treated as no response, so sawResponse stays false.
    if (gst_structure_get_uint(s, "http-status-code", &code) && code > 0) {
        report.failure.sawResponse = true;
        report.failure.httpStatus = static_cast<int>(code);
    }
    GstStructure* headers = nullptr;
    // gst_structure_get returns a copy of the header structure, which is freed after the two
    // lookups.
    if (gst_structure_get(s, "response-headers", GST_TYPE_STRUCTURE, &headers, nullptr) &&
        headers) {
        report.failure.contentType = headerValue(headers, "Content-Type");
        report.failure.location = headerValue(headers, "Location");
        gst_structure_free(headers);
    }
    return report;
}

} // namespace

std::optional<PipelineReport> decodeBusMessage(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        return errorReport(message);
    case GST_MESSAGE_EOS: {
        PipelineReport report;
        report.kind = PipelineReport::Kind::EndOfStream;
        return report;
    }
    case GST_MESSAGE_BUFFERING: {
        PipelineReport report;
        report.kind = PipelineReport::Kind::Buffering;
        gint percent = 0;
        gst_message_parse_buffering(message, &percent);
        report.bufferPercent = percent;
        return report;
    }
    case GST_MESSAGE_TAG:
        return tagReport(message);
    case GST_MESSAGE_ELEMENT:
        return elementReport(message);
    default:
        return std::nullopt;
    }
}

} // namespace qiravon::gst
