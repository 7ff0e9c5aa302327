// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/GlideCurve.h"

#include <cmath>
#include <cstdlib>

#include "ui/QtText.h"

namespace corvel {

GlideCurve::GlideCurve(const UiContext& context, QObject* parent)
    : QObject(parent), context_(context), real_(ScrollPlot::bounded(0)) {}

int GlideCurve::mainScreenRate() const {
    const auto screen = context_.services.screens.mainScreen();
    return screen ? screen->maximumFramesPerSecond : 60;
}

bool GlideCurve::animated() const {
    return !context_.services.motion.reduceMotion();
}

void GlideCurve::follow(const DeviceProfile& profile) {
    const Key key{profile.scrollPreset, profile.scrollPresetStrength, profile.smoothness,
                  profile.invertScrollDirection, mainScreenRate()};
    if (computedFor_ != key) {
        computedFor_ = key;
        preview_.compute(profile, key.framesPerSecond);
        ++revision_;
        // A scroll of the settings before would not compare with the glide of these.
        const bool hadReal = !real_.empty();
        real_.clear();
        updateCaptions();
        Q_EMIT revisionChanged();
        if (hadReal) Q_EMIT realChanged();
        return;
    }
    updateCaptions();  // the language may have changed
}

void GlideCurve::recordReal(qreal pixels) {
    const double now = context_.services.clock.mediaTime();
    if (real_.empty() || now - realLast_ >= realPauseSeconds) {
        // Its room is taken at the first scroll: the quick controls' curve never needs it.
        if (!realReserved_) {
            real_ = ScrollPlot::bounded(realCapacity);
            realReserved_ = true;
        }
        real_.clear();
        realStart_ = now;
    }
    realLast_ = now;
    if (now - realStart_ > longestRealSeconds) return;
    // The first event is drawn where the notch's first frame is.
    const double offset = predicted().empty() ? 0.0 : predicted().samples().front().time;
    const auto whole = static_cast<std::int32_t>(std::lround(pixels));
    real_.record(now - realStart_ + offset, Event::pixelScroll(whole, 0));
    ++realRevision_;
    realCaption_ = realSummary();
    Q_EMIT realChanged();
}

QString GlideCurve::summary(std::string_view key, std::int64_t pixels, double seconds) const {
    return qstring(context_.l10n.format(key, {std::llabs(pixels), seconds}));
}

QString GlideCurve::realSummary() const {
    if (real_.empty()) return {};
    // Its pixels only: the list hears nothing of when a glide settles, only of the frames that
    // moved it, so a time would not compare with the notch's.
    return qstring(
        context_.l10n.format("Your last scroll: %d pixels", {std::llabs(real_.totalVertical())}));
}

void GlideCurve::updateCaptions() {
    const QString caption =
        summary("One notch: %d pixels over %.2f s", preview_.pixels(), preview_.settleSeconds());
    const QString realCaption = realSummary();
    if (caption != caption_) {
        caption_ = caption;
        Q_EMIT captionChanged();
    }
    if (realCaption != realCaption_) {
        realCaption_ = realCaption;
        Q_EMIT realChanged();
    }
}

}  // namespace corvel
