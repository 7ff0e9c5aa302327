// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/qt/QtDescriptorWatcher.h"

#include <QSocketNotifier>

namespace corvel {
namespace {

class NotifierWatch : public DescriptorWatch {
  public:
    NotifierWatch(int fd, DescriptorWatcher::Callback onReadable)
        : notifier_(static_cast<qintptr>(fd), QSocketNotifier::Read),
          onReadable_(std::move(onReadable)) {
        // The callback reads the descriptor on the loop's turn, never inside the caller.
        QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_,
                         [this] { onReadable_(); });
    }
    ~NotifierWatch() override { notifier_.setEnabled(false); }

  private:
    QSocketNotifier notifier_;
    DescriptorWatcher::Callback onReadable_;
};

}  // namespace

std::unique_ptr<DescriptorWatch> QtDescriptorWatcher::watchReadable(int fd, Callback onReadable) {
    return std::make_unique<NotifierWatch>(fd, std::move(onReadable));
}

}  // namespace corvel
