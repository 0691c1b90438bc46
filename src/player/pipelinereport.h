#pragma once

#include "player/streamfailure.h"

#include <QString>
#include <optional>

namespace qiravon {

//! What the pipeline told, in plain values: the policy never sees a type of the media framework.
struct PipelineReport
{
    enum class Kind
    {
        Error,         //!< the pipeline failed; `failure` and the texts say how
        EndOfStream,   //!< the stream ended; `finite` says whether it ended complete
        Buffering,     //!< `bufferPercent` of the network queue is filled
        Tags,          //!< `title` and `bitrateKbps`, where the stream told them
        MissingPlugin, //!< `failure.missingCaps` has no element; `missingPlugin` names it
        HttpHeaders,   //!< `failure.sawResponse`, `httpStatus` and `contentType` of a response
        LocalRefused,  //!< a source would have opened something local; `errorText` names it
        TitleWaiting,  //!< a title waits in the pipeline (takeTitle()); none is sent
        FaultyStation, //!< the station sends metadata far denser than audio
    };
    Kind kind = Kind::Error;
    int bufferPercent = 0;
    //! EndOfStream: a finite stream's end (an HTTP body read to its Content-Length, an
    //! adaptive playlist's last segment), not a server that hung up.
    bool finite = false;
    //! At most kMaxRawTitleBytes of the stream's title, as it came.
    std::optional<QString> title;
    int bitrateKbps = 0;
    QString missingPlugin;
    //! Only the fields this message speaks of are set.
    FailureFacts failure;
    QString errorText; //!< GStreamer's message, for the log
    QString debugText; //!< GStreamer's debug detail (element, file, reason), for the log
};

} // namespace qiravon
