#pragma once

#include <map>
#include <vector>

#include <QObject>
#include <QString>

#include "platform/Screens.h"
#include "platform/Signal.h"

class QScreen;

namespace corvel {

class RunLoop;

// The screens Qt reports, kept current as screens come and go or change. Qt gives screens no
// number, so each screen name gets one on first sight and keeps it for the process. Qt has no
// per-screen frame callback either: frame-paced work runs on a timer at the screen's rate.
class QtScreens : public Screens {
  public:
    explicit QtScreens(RunLoop& runLoop);
    ~QtScreens() override;

    std::span<const Screen> screens() const override { return screens_; }
    std::optional<Screen> mainScreen() const override;
    std::optional<std::uint32_t> displayContaining(Point location) const override;
    bool displayLinksAvailable() const override { return false; }
    std::shared_ptr<DisplayLink> createDisplayLink(
        const Screen& screen, std::shared_ptr<DisplayLinkTarget> target) override;

    // Fires after the list changed.
    Signal<>& changed() { return changed_; }

  private:
    void refresh();
    void watch(QScreen* screen);
    Screen describe(QScreen* screen);

    RunLoop& runLoop_;
    QObject context_;
    std::vector<Screen> screens_;
    std::optional<std::size_t> mainIndex_;
    std::map<QString, std::uint32_t> numbers_;
    std::uint32_t nextNumber_ = 1;
    Signal<> changed_;
};

}  // namespace corvel
