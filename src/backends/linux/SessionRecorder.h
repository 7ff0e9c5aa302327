// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/linux/MouseNode.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Result.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/Signal.h"
#include "platform/TrackedApplication.h"

namespace corvel {

class LinuxEventServices;
class UdevMice;

// Writes what the mice send, before routing, as a recording corvel-replay reads: the world
// first (the screens and the mice connected, at time 0), then one line per event with its time
// since the recording began, and mice plugged or unplugged meanwhile. A user attaches the file
// to a bug report; replaying it reproduces the program's output.
//
// The file is written as it goes: what is recorded reaches it within `flushInterval` (on a
// timer of the loop the recording happens on, set only while something waits), at every
// flush() (the program calls it before it is stopped by a signal) and at the end, so a crash
// loses at most that last second.
class SessionRecorder {
  public:
    static constexpr double flushInterval = 1.0;  // seconds

    // Creates or truncates `path`; a failure names the file and the reason. `loop` is where
    // the events are recorded (null: written only when full, at flush() and at the end).
    static Result<std::unique_ptr<SessionRecorder>> open(const std::string& path,
                                                         const Clock& clock, const Screens& screens,
                                                         RunLoop* loop = nullptr);
    // Writes to `out`, which it closes at the end.
    SessionRecorder(std::FILE* out, const Clock& clock, const Screens& screens,
                    RunLoop* loop = nullptr);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Records every mouse `mice` lists now and every one plugged or unplugged later, and every
    // event `events` reads from a mouse. Both must outlive the recorder.
    void attach(LinuxEventServices& events, UdevMice* mice);

    void recordEvent(const Event& event);
    void recordPlug(const MouseNode& node);
    void recordUnplug(const MouseNode& node);
    // The application the desktop says is in use now (none: it names none).
    void recordApplication(const std::optional<TrackedApplication>& application);
    void flush();

  private:
    void writeScreens();
    double now();
    // Something was written: it reaches the file within flushInterval.
    void written();

    std::FILE* out_;
    const Clock& clock_;
    const Screens& screens_;
    double start_;
    double last_ = 0.0;
    LinuxEventServices* events_ = nullptr;
    RunLoop* loop_;
    bool flushDue_ = false;
    // Tells a flush still on the loop's timer that the recorder is gone.
    std::shared_ptr<SessionRecorder*> self_;
    Subscription added_;
    Subscription removed_;
};

}  // namespace corvel
