// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include "platform/Signal.h"
#include "ui/UiContext.h"

class QTranslator;

namespace corvel {

class CorvelTheme;

// The interface's QML engine, built when a window first needs it and released when none does
// (a program in the tray spends most of its life with no window open). It looks every qsTr()
// text up in the current language (and re-evaluates them all when the language changes), keeps
// the theme on the stored appearance, and creates the interface's windows and components from
// the "Corvel" module.
class UiEngine {
  public:
    explicit UiEngine(const UiContext& context);
    ~UiEngine();
    UiEngine(const UiEngine&) = delete;
    UiEngine& operator=(const UiEngine&) = delete;

    const UiContext& context() const { return context_; }
    // Built on first use.
    QQmlEngine& engine();
    CorvelTheme& theme();
    bool isBuilt() const { return engine_ != nullptr; }

    // A new object of the module's `file` ("SettingsWindow.qml") with its required
    // properties set; null (with the errors logged) when it cannot be created.
    std::unique_ptr<QObject> create(const QString& file, const QVariantMap& properties = {});

    // Lets the engine go, with what its types, components and scripts held, and hands the freed
    // heap back to the system. Whatever it created must be gone first; `releasing` tells the
    // owners of such objects (the menu shortcuts) to let them go.
    void release();
    Signal<> releasing;

  private:
    class Translator;

    void build();
    void applyAppearance();

    UiContext context_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<Translator> translator_;
    CorvelTheme* theme_ = nullptr;  // owned by the engine
    std::vector<Subscription> subscriptions_;
};

}  // namespace corvel
