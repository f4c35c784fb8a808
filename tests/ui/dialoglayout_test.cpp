// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about.h"
#include "app/main.h"
#include "app/userlanguage.h"
#include "intake/loadpicture.h"
#include "intake/opendir.h"
#include "mapping/linkexcel.h"
#include "mapping/platerecorddialog.h"
#include "numbering/datenamedialog.h"
#include "numbering/replacedialog.h"
#include "numbering/serialnub.h"
#include "numbering/templatedialog.h"
#include "platform/posixfilesystem.h"
#include "support/fakeservices.h"
#include "support/layoutcheck.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <functional>
#include <memory>

using namespace quorbel;

namespace {

// The rule dialogs preview their first rows: long names, CJK and Latin.
const RenameList& previewList() {
    // The list is built once, on the first call, and every row and test shares it. Its three names
    // are a long Latin camera name, a CJK name with spaces and a short one, so the previews must
    // fit both wide and narrow text.
    static RenameList list = [] {
        RenameList filled;
        filled.fill({"/nowhere/IMG_20250714_093005_a_rather_long_camera_name.jpg",
                     "/nowhere/照片 北京 天安门广场 二〇二五年七月.jpg", "/nowhere/b.jpg"},
                    posixPathRule);
        return filled;
    }();
    return list;
}

} // namespace

using WindowFactory = std::function<std::unique_ptr<QWidget>(test::FakeServices&)>;
// Registering the factory type lets QTest::addColumn and QFETCH carry it as row data. Each row
// holds a factory rather than a window, so every test function builds a fresh window with its own
// fakes.
Q_DECLARE_METATYPE(WindowFactory)

// Every window drawn with the program's own font and the packaged CJK font, in
// the language QUORBEL_LANG asks for (ctest runs this once per language): no
// control may be cut off by its parent or crossed by a group box's frame, and
// no caption may be wider than its control.
class DialogLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // This runs once before any window is made, so every later layout is measured in this font.
    // The family list gives a CJK fallback. A pixel size instead of a point size keeps the
    // measurements the same at any screen DPI.
    void initTestCase() {
        QFont font;
        font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei")});
        font.setPixelSize(12);
        QApplication::setFont(font);
        // The language installed here is kept, because later tests branch on it or skip.
        language_ = installUserLanguage(*qApp);
    }

    // The other two data functions call this one, so all three checks cover exactly these windows.
    void everyControlLiesInsideItsParent_data() {
        QTest::addColumn<WindowFactory>("make");
        QTest::newRow("main window") << WindowFactory([](test::FakeServices& fake) {
            auto window = std::make_unique<TfrmMain>(fake.services(), LocaleFormat{});
            window->fillGrid({"/data/a.jpg", "/data/b.jpg"});
            window->pb()->show(); // as during a run
            return std::unique_ptr<QWidget>(std::move(window));
        });
        QTest::newRow("picture chooser") << WindowFactory([](test::FakeServices& fake) {
            return std::unique_ptr<QWidget>(std::make_unique<TfrmLoadPic>(fake.messages));
        });
        QTest::newRow("directory import") << WindowFactory([](test::FakeServices& fake) {
            return std::unique_ptr<QWidget>(std::make_unique<TfrmDir>(fake.files, fake.messages));
        });
        QTest::newRow("numbering") << WindowFactory([](test::FakeServices&) {
            return std::unique_ptr<QWidget>(std::make_unique<TfrmSerial>());
        });
        QTest::newRow("find and replace") << WindowFactory([](test::FakeServices& fake) {
            auto dialog = std::make_unique<TfrmReplace>(previewList(), fake.messages);
            // The pattern has no closing parenthesis, so the rule is invalid and the dialog shows
            // the line that reports it.
            dialog->setRule({"(\\w+)_(\\d+", "$2", true, true}); // the problem line shows
            return std::unique_ptr<QWidget>(std::move(dialog));
        });
        QTest::newRow("names by date taken") << WindowFactory([](test::FakeServices& fake) {
            return std::unique_ptr<QWidget>(
                std::make_unique<TfrmDateName>(previewList(), posixFileSystem(), fake.messages));
        });
        QTest::newRow("names by template") << WindowFactory([](test::FakeServices& fake) {
            auto dialog =
                std::make_unique<TfrmTemplateName>(previewList(), posixFileSystem(), fake.messages);
            dialog->setNameTemplate("{sample}_{colour}"); // the problem line shows
            return std::unique_ptr<QWidget>(std::move(dialog));
        });
        QTest::newRow("mapping table") << WindowFactory([](test::FakeServices& fake) {
            return std::unique_ptr<QWidget>(std::make_unique<TfrmLinkExcel>(fake.services()));
        });
        QTest::newRow("plate record") << WindowFactory([](test::FakeServices& fake) {
            return std::unique_ptr<QWidget>(std::make_unique<TfrmPlateRecord>(fake.services()));
        });
        QTest::newRow("about without addresses") << WindowFactory([](test::FakeServices& fake) {
            return std::unique_ptr<QWidget>(
                std::make_unique<TAboutBox>(fake.shell, ProgramLinks{}));
        });
        // Addresses as long as a line holds, so a packager's own cannot push the layout.
        QTest::newRow("about with addresses") << WindowFactory([](test::FakeServices& fake) {
            const ProgramLinks links{"https://quorbel-renamer.example.net/",
                                     "https://quorbel-renamer.example.net/faq.html",
                                     "maintainer@quorbel.example.net"};
            return std::unique_ptr<QWidget>(std::make_unique<TAboutBox>(fake.shell, links));
        });
    }

    // The window is shown and exposed before the check so that its layouts have run and the
    // geometries are final. Each fault found becomes one line of the failure message.
    void everyControlLiesInsideItsParent() {
        QFETCH(WindowFactory, make);
        test::FakeServices fake;
        const std::unique_ptr<QWidget> window = make(fake);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList faults = test::controlsOutsideTheirParent(*window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void everyTextFitsItsControl_data() { everyControlLiesInsideItsParent_data(); }
    void everyTextFitsItsControl() {
        QFETCH(WindowFactory, make);
        test::FakeServices fake;
        const std::unique_ptr<QWidget> window = make(fake);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList faults = test::textsCutOff(*window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void theEnglishWindowShowsNoChinese_data() { everyControlLiesInsideItsParent_data(); }
    // Outside the English run this test skips. The window is never shown, because only its texts
    // are read.
    void theEnglishWindowShowsNoChinese() {
        if (language_ != Language::English)
            QSKIP("the Chinese pass");
        QFETCH(WindowFactory, make);
        test::FakeServices fake;
        const std::unique_ptr<QWidget> window = make(fake);
        const QStringList chinese = test::chineseTexts(*window);
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
    }

    // The English box uses English punctuation and puts its values in one
    // column; the Chinese keeps its drawn places.
    void theAboutBoxValuesLineUpInEnglish() {
        // The box is built on the stack and never shown. The at helper gives a named label's
        // position within its parent, which is enough for the fixed Chinese places and the English
        // column checks.
        test::FakeServices fake;
        TAboutBox about(fake.shell, ProgramLinks{});
        const auto at = [&about](const char* name) {
            return about.findChild<QLabel*>(QString::fromLatin1(name))->pos();
        };
        const QString product = about.findChild<QLabel*>(QStringLiteral("Label6"))->text();
        // The Chinese box is checked at two fixed points and then leaves early, so the English
        // rules below never apply to it.
        if (language_ == Language::Chinese) {
            QCOMPARE(product, QStringLiteral("〖Quorbel〗"));
            QCOMPARE(at("Comments"), QPoint(47, 68));
            QCOMPARE(at("Label4"), QPoint(55, 108));
            return;
        }
        QCOMPARE(product, QStringLiteral("Quorbel"));
        // Comments, Label2 and Label4 share one x, which makes the single value column. Comments
        // sits on Label1's row and Label4 on Label3's.
        QCOMPARE(at("Comments").x(), at("Label4").x());
        QCOMPARE(at("Label2").x(), at("Label4").x());
        QCOMPARE(at("Comments").y(), at("Label1").y());
        QCOMPARE(at("Label4").y(), at("Label3").y());
    }

private:
    // Chinese is only the start value: initTestCase replaces it before any test reads it.
    Language language_ = Language::Chinese;
};

// QTEST_MAIN supplies main and the QApplication, then runs the private slots in order.
QTEST_MAIN(DialogLayoutTest)
#include "dialoglayout_test.moc"
