// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/qt/QtMotionPreferences.h"

#include <gio/gio.h>

namespace corvel {
namespace {

constexpr const char* interfaceSchema = "org.gnome.desktop.interface";
constexpr const char* animationsKey = "enable-animations";

}  // namespace

QtMotionPreferences::QtMotionPreferences() {
    // Asking GSettings for a schema that is not installed aborts the process: look it up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, interfaceSchema, TRUE);
    if (schema == nullptr) return;
    const bool hasKey = g_settings_schema_has_key(schema, animationsKey) != 0;
    g_settings_schema_unref(schema);
    if (!hasKey) return;
    settings_ = g_settings_new(interfaceSchema);
    read();
    // Qt's main loop on Linux runs GLib's, so the change arrives on the main thread.
    handler_ = g_signal_connect_swapped(settings_, "changed::enable-animations",
                                        G_CALLBACK(+[](QtMotionPreferences* self) {
                                            self->read();
                                            self->changed_.emit();
                                        }),
                                        this);
}

QtMotionPreferences::~QtMotionPreferences() {
    if (settings_ == nullptr) return;
    g_signal_handler_disconnect(settings_, handler_);
    g_object_unref(settings_);
}

void QtMotionPreferences::read() {
    reduce_ = g_settings_get_boolean(settings_, animationsKey) == 0;
}

}  // namespace corvel
