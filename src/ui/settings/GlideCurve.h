// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "core/scroll/GlidePreview.h"
#include "core/scroll/ScrollPlot.h"
#include "ui/UiContext.h"

namespace corvel {

// The glide of one wheel notch with the profile in force, for the views that set the scroll
// feel (the Scrolling page and the quick controls): the scroll engine's own frames for that
// notch at the main screen's rate (GlidePreview), what they add up to and how long they take,
// and what the Scrolling page's test list really received when the user scrolled it, to draw
// over them. Its owner calls `follow` after every change it observes; the glide is worked out
// again only when the feel, the distance, the smoothness, the direction or the rate changed, and
// the test list's last scroll, which belonged to the settings before, is forgotten then.
//
// GlidePlotItem draws it; QML reads the texts and the revisions here.
class GlideCurve : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the views that set the scroll feel")
    // "One notch: 48 pixels over 0.53 s", in the current language: the picture's words, and
    // what a screen reader says of it.
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    // Counts the glides worked out: a view animates the new one in when it changes.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // Whether a change may be animated (not while the desktop asks for reduced motion).
    Q_PROPERTY(bool animated READ animated NOTIFY revisionChanged)
    // "Your last scroll: 52 pixels" once the test list was scrolled; else empty.
    Q_PROPERTY(QString realCaption READ realCaption NOTIFY realChanged)
    // Counts the wheel events of the test list recorded: the picture draws them as they come.
    Q_PROPERTY(int realRevision READ realRevision NOTIFY realChanged)

  public:
    // Wheel events of the test list this long after the last one start a new scroll.
    static constexpr double realPauseSeconds = 0.3;
    // What is kept of one scroll of the test list.
    static constexpr double longestRealSeconds = 4.0;
    static constexpr std::size_t realCapacity = 1024;

    explicit GlideCurve(const UiContext& context, QObject* parent = nullptr);

    // The profile in force now; cheap when nothing that shapes the glide changed (the texts
    // still follow the language).
    void follow(const DeviceProfile& profile);

    const ScrollPlot& predicted() const { return preview_.plot(); }
    // The test list's wheel events of the last scroll, the first at the time of the notch's
    // first frame, so the two start together.
    const ScrollPlot& real() const { return real_; }
    // The rate the notch was worked out at.
    int framesPerSecond() const { return preview_.framesPerSecond(); }

    QString caption() const { return caption_; }
    int revision() const { return revision_; }
    bool animated() const;
    QString realCaption() const { return realCaption_; }
    int realRevision() const { return realRevision_; }

    // A wheel event moved the Scrolling page's test list by `pixels` (positive toward its top).
    Q_INVOKABLE void recordReal(qreal pixels);

  Q_SIGNALS:
    void captionChanged();
    void revisionChanged();
    void realChanged();

  private:
    struct Key {
        ScrollPreset preset;
        double strength;
        double smoothness;
        bool invert;
        int framesPerSecond;
        bool operator==(const Key&) const = default;
    };

    int mainScreenRate() const;
    void updateCaptions();
    QString realSummary() const;
    QString summary(std::string_view key, std::int64_t pixels, double seconds) const;

    UiContext context_;
    GlidePreview preview_;
    ScrollPlot real_;
    bool realReserved_ = false;
    std::optional<Key> computedFor_;
    double realStart_ = 0.0;  // the clock's time of the first wheel event of the last scroll
    double realLast_ = 0.0;
    QString caption_;
    QString realCaption_;
    int revision_ = 0;
    int realRevision_ = 0;
};

}  // namespace corvel
