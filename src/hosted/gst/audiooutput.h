#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The same typedef as GStreamer's, so this header needs none of its headers.
typedef struct _GstElement GstElement; // NOLINT(modernize-use-using)

namespace qiravon::gst {

//! Which audio output a pipeline plays to, and how long opening it may take.
struct AudioOutputSpec
{
    //! Element names or gst-launch bin descriptions, tried in this order; empty: the
    //! installed ones of audioOutputCandidates().
    QStringList candidates;
    //! Each output gets this long to connect to its server or device.
    int openTimeoutMs = 3000;
};

//! The outputs worth trying, best first, of those `installed` says exist: the desktop's
//! sound server before the device itself, and nothing that swallows audio in silence.
[[nodiscard]] QStringList
audioOutputCandidates(const std::function<bool(const QString& factory)>& installed);

//! Whether an output's opening overran its bound and has not come back yet; such an output is
//! skipped, not waited for again.
[[nodiscard]] bool isAudioOutputStuck(const QString& candidate);

//! The element to give playbin as its audio sink: a bin that, when it is first readied,
//! opens the first candidate that opens within the bound and plays through it. When none
//! does, it posts an error naming each candidate and why, and its state change fails.
//! An output that never came back from opening is skipped by every later pipeline of the
//! process until it does. A floating reference; never null.
[[nodiscard]] GstElement* makeAudioOutput(const AudioOutputSpec& output);

} // namespace qiravon::gst
