from harness import steps, tray
from harness.scenario import scenario


@scenario()
def start(desktop):
    """Corvel starts as installed, its settings window opens (a native window carrying the
    desktop entry's id), and where the desktop has a tray its icon is there: the
    StatusNotifierWatcher lists the item, which names its symbolic icon (installed in hicolor),
    or the XEmbed tray holds it."""
    corvel = desktop.start_corvel()
    if not desktop.tray:
        corvel.wait_output("shows no tray", 10)
    if desktop.has("windows"):
        window = steps.settings_window(desktop)
        desktop.expect(window.app_id == steps.APP_ID, f"the settings window's app id is "
                       f"'{window.app_id}', not '{steps.APP_ID}'")
    else:
        desktop.wait(2)  # what it would print or crash on, had the compositor refused it
    if desktop.tray == "sni":
        item = steps.corvel_item(desktop)
        icon = tray.item_property(desktop.session, item, "IconName")
        desktop.expect(icon, "the item names no icon (hosts cannot recolour a pixmap)")
        desktop.expect(steps.icon_installed(desktop.options.prefix, icon),
                       f"the item's icon '{icon}' is not installed in hicolor")
        status = tray.item_property(desktop.session, item, "Status")
        desktop.expect(status == "Active", f"the item's status is {status}, not Active")
    if desktop.tray:
        steps.wait_tray_icon(desktop)
    if desktop.has("pictures"):
        desktop.picture("started")
    corvel.check_healthy()
