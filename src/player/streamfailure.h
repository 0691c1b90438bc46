#pragma once

#include "player/playerstatus.h"

#include <QByteArray>
#include <QString>

namespace qiravon {

//! The kind of element that raised an error, from its class ("Source/Network", "Sink/Audio",
//! "Codec/Decoder/Audio"): a code such as "could not open for reading and writing" means a
//! refused server from a source and a missing sound device from a sink.
enum class ElementKind
{
    Other,   //!< bins such as playbin and queues, or nothing known
    Source,  //!< what reads the station: HTTP, RTSP, RTMP
    Decoder, //!< demuxers, parsers, decoders, depayloaders
    Sink,    //!< the audio output and what plays to it
};

//! GStreamer's error codes that the verdicts name, by value within their domain (GstCoreError,
//! GstResourceError, GstStreamError); the bus decoder checks them against GStreamer's own.
namespace errorcode {
constexpr int CoreMissingPlugin = 12;
constexpr int ResourceFailed = 1;
constexpr int ResourceNotFound = 3;
constexpr int ResourceOpenRead = 5;
constexpr int ResourceOpenWrite = 6;
constexpr int ResourceOpenReadWrite = 7;
constexpr int ResourceRead = 9;
constexpr int ResourceWrite = 10;
constexpr int StreamFailed = 1;
constexpr int StreamTypeNotFound = 4;
constexpr int StreamWrongType = 5;
constexpr int StreamCodecNotFound = 6;
} // namespace errorcode

//! What the pipeline told about a failed attempt, reduced to plain values.
struct FailureFacts
{
    enum class Domain
    {
        Core,
        Library,
        Resource,
        Stream,
        Other
    };
    Domain domain = Domain::Other;
    int code = 0;                              //!< GStreamer's code within `domain`
    ElementKind raisedBy = ElementKind::Other; //!< who raised the error
    bool missingPlugin = false; //!< GST_CORE_ERROR_MISSING_PLUGIN or a missing-plugin message
    bool isHttp = false;        //!< the address is http(s)
    bool sawResponse = false;   //!< the HTTP source got a status line
    int httpStatus = 0;
    QByteArray contentType; //!< of the HTTP response, if any
    QByteArray missingCaps; //!< media type name GStreamer had no element for
    QByteArray location;    //!< the Location of a redirecting response, as sent
};

//! What to do about a failed attempt that never played.
struct FailureVerdict
{
    PlayerError error = PlayerError::Other;
    bool tryAsPlaylist = false; //!< the body may be a playlist: fetch and parse it
    bool diagnose = false;      //!< no HTTP response: find out why by connecting ourselves
};

[[nodiscard]] FailureVerdict classifyFailure(const FailureFacts& facts);

} // namespace qiravon
