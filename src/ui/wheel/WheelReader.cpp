#include "ui/wheel/WheelReader.h"

#include <QGuiApplication>

#include "ui/wheel/WaylandWheelReader.h"
#include "ui/wheel/XcbWheelReader.h"

namespace corvel {

WheelReader* WheelReader::forApplication() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication*>(application)) return nullptr;
    // Looked for once per application: a reader that cannot attach is not tried again.
    static constexpr char tried[] = "corvelWheelReaderTried";
    if (!application->property(tried).toBool()) {
        application->setProperty(tried, true);
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("wayland"))
            WaylandWheelReader::attach(application);
        else if (platform == QLatin1String("xcb"))
            XcbWheelReader::attach(application);
    }
    return application->findChild<WheelReader*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace corvel
