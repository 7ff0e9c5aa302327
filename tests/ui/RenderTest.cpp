#include <gtest/gtest.h>
#include <ostream>

#include <QDir>
#include <QImage>

#include "QmlWarningCapture.h"
#include "UiWorld.h"
#include "ui/screenshots/PageState.h"
#include "ui/screenshots/Screenshots.h"

namespace corvel {
namespace {

struct Look {
    const char* appearance;
    LanguageChoice language;
    const char* name;
};

void PrintTo(const Look& look, std::ostream* out) {
    *out << look.name;
}

class RenderTest : public ::testing::TestWithParam<Look> {
  protected:
    static QString pictures() { return QStringLiteral(CORVEL_PICTURES_DIR); }

    void expectPicture(QQuickWindow& window, const QString& file) {
        QCoreApplication::processEvents();
        const QImage image = window.grabWindow();
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
        ASSERT_TRUE(QDir().mkpath(pictures()));
        EXPECT_TRUE(image.save(QDir(pictures()).filePath(file)));
    }
};

// Every page in each of its states and every component is shown once per look, and nothing is
// printed while they are: a QML warning or a binding error fails the test.
TEST_P(RenderTest, WindowOnEveryPageAndEveryComponentRenderWithoutWarnings) {
    const Look& look = GetParam();
    test::QmlWarningCapture warnings;
    test::UiWorld world;
    world.sim.language.choice = look.language;
    world.sim.appearance.choice = look.appearance;
    QQuickWindow& window = world.open();
    for (const PageState& page : PageState::all()) {
        page.show(world.sim, *world.settings);
        expectPicture(window, page.fileName(QLatin1String(look.name)));
    }
    for (const char* component : Screenshots::components) {
        auto object = world.ui->create("ComponentGallery.qml", {{"component", component}});
        auto* gallery = qobject_cast<QQuickWindow*>(object.get());
        ASSERT_NE(gallery, nullptr) << component;
        gallery->show();
        EXPECT_GT(gallery->height(), 48) << component;
        expectPicture(*gallery, QStringLiteral("component-%1-%2.png")
                                    .arg(QLatin1String(component), QLatin1String(look.name)));
    }
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Looks, RenderTest,
                         ::testing::Values(Look{"light", LanguageChoice::english, "light-en"},
                                           Look{"dark", LanguageChoice::english, "dark-en"},
                                           Look{"light", LanguageChoice::spanish, "light-es"},
                                           Look{"dark", LanguageChoice::spanish, "dark-es"}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace corvel
