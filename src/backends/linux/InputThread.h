// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <thread>

#include "backends/linux/RealtimePriority.h"
#include "backends/linux/SdEventLoop.h"
#include "backends/linux/TaskMailbox.h"
#include "backends/linux/WorkerThread.h"
#include "platform/DescriptorWatcher.h"
#include "platform/InputLoop.h"

namespace corvel {

// The desktop's input loop: an SdEventLoop on a thread of its own, where the tap, its engines
// and the mice live, so that nothing the interface, a file or the session bus does can hold
// up a mouse. Work for the main loop goes through a mailbox the main loop watches; neither
// side ever waits for the other, except at the very end (stop).
class InputThread final : public InputLoop {
  public:
    enum class Scheduling {
        normal,
        // Real-time priority asked for as the thread starts (see RealtimePriority).
        realtime,
    };

    // `mainWatcher` belongs to the main loop, which runs what performOnMain hands it.
    explicit InputThread(DescriptorWatcher& mainWatcher,
                         Scheduling scheduling = Scheduling::normal);
    ~InputThread() override;
    InputThread(const InputThread&) = delete;
    InputThread& operator=(const InputThread&) = delete;

    // The loop the input services are built on, before start().
    SdEventLoop& loop() { return loop_; }
    void setServices(InputServices services) { services_.emplace(services); }

    void start();
    // Runs the work handed over so far, then ends the thread; the main loop waits for it.
    // Afterwards the input services belong to the caller's thread again.
    void stop();
    bool isRunning() const { return thread_.joinable(); }

    InputServices services() override { return *services_; }
    void perform(Task task) override { loop_.perform(std::move(task)); }
    void performOnMain(Task task) override { toMain_.push(std::move(task)); }

  private:
    void askForRealtime();

    SdEventLoop loop_;
    TaskMailbox toMain_;
    std::unique_ptr<DescriptorWatch> toMainWatch_;
    std::optional<InputServices> services_;
    std::unique_ptr<RealtimePriority> realtime_;
    std::unique_ptr<WorkerThread> brokerCall_;  // the main loop's; made only when needed
    std::thread thread_;
};

}  // namespace corvel
