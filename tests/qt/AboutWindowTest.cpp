// The About window through its real widgets: layout and texts, the icon,
// showing and hiding, its place, and that it stays one window.

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "About.h"
#include "BuildFacts.h"
#include "DesignFile.h"
#include "MainWindow.h"
#include "WindowTestSupport.h"

namespace {

enum class Hide { OkClick, OkEnter, OkSpace, CloseBox };

void HideAbout(Hide how) {
    switch (how) {
        case Hide::OkClick: QTest::mouseClick(AboutForm->Button1, Qt::LeftButton); break;
        case Hide::OkEnter: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
        case Hide::OkSpace: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); break;
        // What the window system sends for the close box or Alt+F4.
        case Hide::CloseBox: AboutForm->windowHandle()->close(); break;
    }
}

void ShowAbout() {
    ChooseMenuItem(Form1->About1);
    QTRY_COMPARE(QApplication::activeWindow(), AboutForm.data());
}

QList<TAboutForm*> AboutWindows() {
    QList<TAboutForm*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<TAboutForm*>(window)) found << about;
    return found;
}

}  // namespace

Q_DECLARE_METATYPE(Hide)

class AboutWindowTest : public WindowSuite {
    Q_OBJECT

private slots:

    void hiddenAtStart() {
        QVERIFY(AboutForm != nullptr);
        QVERIFY(!AboutForm->isVisible());
        QCOMPARE(AboutForm->parentWidget(), Form1.data());
    }

    void windowSettings() {
        ShowAbout();
        QCOMPARE(AboutForm->objectName(), "AboutForm");
        QCOMPARE(AboutForm->windowTitle(), ReadDesign(AboutWindowDesign()).caption);
        const DesignedWindow design = ReadDesign(AboutWindowDesign());
        QCOMPARE(AboutForm->pos(), design.dynamic.value("screenPosition").toPoint());
        QCOMPARE(AboutForm->size(), design.geometry.size());
        // Fixed size; only the system menu and the close box.
        QCOMPARE(AboutForm->minimumSize(), design.geometry.size());
        QCOMPARE(AboutForm->maximumSize(), design.geometry.size());
        const Qt::WindowFlags flags = AboutForm->windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // A window of its own, not a dialog, which window managers would keep
        // above the main window: either may be in front of the other.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        // Modeless: the main window stays usable.
        QCOMPARE(AboutForm->windowModality(), Qt::NonModal);
        QVERIFY(Form1->isEnabled());
        QTest::mouseClick(RatingField(0), Qt::LeftButton);
        QTest::keyClicks(RatingField(0), "5");
        QCOMPARE(RatingField(0)->text(), "05");
        // It belongs to the main window, which destroys it.
        QCOMPARE(AboutForm->parentWidget(), Form1.data());
        // Black everywhere the labels, the icon and the button leave free.
        const QImage shown = AboutForm->grab().toImage();
        for (const QPoint p : {QPoint(2, 2), QPoint(100, 150), QPoint(350, 100)})
            QCOMPARE(shown.pixelColor(p), QColor(Qt::black));
    }

    // Every component but the picture, as the Designer file gives it.
    void components_data() {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QColor>("colour");
        const DesignedWindow design = ReadDesign(AboutWindowDesign());
        for (const DesignedComponent& c : design.components) {
            if (c.name == QLatin1String("Image1")) continue;
            QTest::newRow(qPrintable(c.name)) << c.geometry << c.text << c.family << c.pixelSize << c.bold << c.italic
                                              << c.colour;
        }
        QCOMPARE(design.components.size(), 7);
    }

    void components() {
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QColor, colour);
        ShowAbout();
        auto* widget = AboutForm->findChild<QWidget*>(QTest::currentDataTag());
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->geometry(), geometry);
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QPushButton*>(widget);
        QCOMPARE(label ? label->text() : button->text(), text);
        const QFontInfo resolved(widget->font());
        QCOMPARE(widget->font().family(), family);
        QVERIFY2(QFontDatabase::families().contains(resolved.family()), qPrintable(resolved.family()));
        QCOMPARE(resolved.pixelSize(), pixelSize);
        QCOMPARE(resolved.bold(), bold);
        QCOMPARE(resolved.italic(), italic);
        if (label) {
            QCOMPARE(widget->palette().color(QPalette::WindowText), colour);
            const QFontMetrics metrics(widget->font());
            QVERIFY(metrics.horizontalAdvance(text) <= geometry.width());
            QVERIFY(metrics.height() <= geometry.height());
            // Plain lines: no links, no selection, nothing for the mouse.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
            // As laid out, each line's middle lies 195 to 205 pixels in.
            const int middle = geometry.left() + geometry.width() / 2;
            QVERIFY(middle >= 195 && middle <= 205);
        }
        // Only "Ok" takes the focus.
        QCOMPARE(widget->focusPolicy() != Qt::NoFocus, button != nullptr);
    }

    void icon() {
        ShowAbout();
        const QImage icon(":/icons/mainicon.xpm");
        QCOMPARE(icon.size(), QSize(32, 32));
        // The standard 16-colour palette only, black and yellow with silver,
        // white and grey, and a transparency mask.
        const QList<QRgb> palette16{0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                    0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                    0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
        QSet<QRgb> used;
        bool transparent = false;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = icon.pixel(x, y);
                if (qAlpha(pixel) == 0) {
                    transparent = true;
                    continue;
                }
                QVERIFY(palette16.contains(pixel));
                used << pixel;
            }
        QVERIFY(transparent);
        for (const QRgb colour : {0xFF000000, 0xFFFFFF00, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF808080}) QVERIFY(used.contains(colour));

        // Drawn once, unscaled, at the box's top-left; see-through elsewhere.
        QCOMPARE(AboutForm->Image1->geometry(), ReadDesign(AboutWindowDesign()).Find("Image1")->geometry);
        QVERIFY(!AboutForm->Image1->hasScaledContents());
        const QImage shown = AboutForm->grab().toImage();
        const auto underLine = [](QPoint at) {
            for (QLabel* line : {AboutForm->Label1, AboutForm->Label9, AboutForm->Label10, AboutForm->Label11})
                if (line->geometry().contains(at)) return true;
            return false;
        };
        const QRect box = AboutForm->Image1->geometry();
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) {
                const QPoint at = box.topLeft() + QPoint(x, y);
                if (underLine(at)) continue;  // the lines reaching into the box show through
                QColor expected(Qt::black);
                if (x < 32 && y < 32 && qAlpha(icon.pixel(x, y)) != 0) expected = icon.pixelColor(x, y);
                QCOMPARE(shown.pixelColor(at), expected);
            }
        // The same image is every window's icon.
        QCOMPARE(AboutForm->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 icon.convertToFormat(QImage::Format_ARGB32));
    }

    void showAndHide_data() {
        QTest::addColumn<Hide>("how");
        QTest::newRow("Ok clicked") << Hide::OkClick;
        QTest::newRow("Enter presses Ok") << Hide::OkEnter;
        QTest::newRow("space presses Ok") << Hide::OkSpace;
        QTest::newRow("close box") << Hide::CloseBox;
    }

    void showAndHide() {
        QFETCH(Hide, how);
        TAboutForm* const window = AboutForm;
        ShowAbout();
        QCOMPARE(QApplication::focusWidget(), AboutForm->Button1);
        // Moved by the user, the window comes back where it was left.
        AboutForm->move(500, 320);
        HideAbout(how);
        QTRY_VERIFY(!AboutForm->isVisible());
        QVERIFY(Form1->isVisible());
        QCOMPARE(AboutForm.data(), window);

        ShowAbout();
        QCOMPARE(AboutForm.data(), window);
        QCOMPARE(AboutForm->pos(), QPoint(500, 320));
        QCOMPARE(AboutForm->Label9->text(), ReadDesign(AboutWindowDesign()).Find("Label9")->text);
        QCOMPARE(QApplication::focusWidget(), AboutForm->Button1);
    }

    void escapeDoesNothing() {
        ShowAbout();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(AboutForm->isVisible());
        QCOMPARE(QApplication::activeWindow(), AboutForm.data());
    }

    void labelClicksDoNothing() {
        ShowAbout();
        for (QLabel* label : {AboutForm->Label1, AboutForm->Label9, AboutForm->Label10, AboutForm->Label11,
                              AboutForm->Label2, AboutForm->Image1})
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(AboutForm->isVisible());
        QCOMPARE(QApplication::focusWidget(), AboutForm->Button1);
    }

    // Minimising the main window minimises the program as a whole: the About
    // window hides with it and comes back with it, where it was, as it was.
    // Minimised itself (some window managers offer it), it takes the main
    // window along.
    void minimisedWithTheMainWindow_data() {
        QTest::addColumn<bool>("aboutShown");
        QTest::addColumn<bool>("minimiseAbout");
        QTest::newRow("the main window minimised, About shown") << true << false;
        QTest::newRow("the main window minimised, About hidden") << false << false;
        QTest::newRow("About minimised") << true << true;
    }

    void minimisedWithTheMainWindow() {
        QFETCH(bool, aboutShown);
        QFETCH(bool, minimiseAbout);
        if (aboutShown) {
            ShowAbout();
            AboutForm->move(420, 260);
        }
        if (minimiseAbout)
            AboutForm->showMinimized();
        else
            Form1->showMinimized();
        QTRY_VERIFY(Form1->isMinimized());
        QTRY_VERIFY(!AboutForm->isVisible());

        Form1->showNormal();
        QVERIFY(!Form1->isMinimized());
        QTRY_COMPARE(AboutForm->isVisible(), aboutShown);
        if (aboutShown) {
            QVERIFY(!AboutForm->isMinimized());
            QCOMPARE(AboutForm->pos(), QPoint(420, 260));
        }
        // Once back, hiding and minimising are the user's again.
        if (aboutShown) HideAbout(Hide::OkClick);
        Form1->showMinimized();
        Form1->showNormal();
        QVERIFY(!AboutForm->isVisible());
    }

    // A screen reader reads the window as a dialog, in the order it is seen.
    void readsAsADialog() {
        ShowAbout();
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(AboutForm);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QCOMPARE(dialog->text(QAccessible::Name), ReadDesign(AboutWindowDesign()).caption);
        QStringList read;
        for (int i = 0; i < dialog->childCount(); ++i) {
            QAccessibleInterface* part = dialog->child(i);
            QVERIFY(part != nullptr);
            QCOMPARE(dialog->indexOfChild(part), i);
            QCOMPARE(part->parent(), dialog);
            if (part->object() == AboutForm->Image1) {
                QCOMPARE(part->role(), QAccessible::Graphic);
                continue;
            }
            read << part->text(QAccessible::Name);
        }
        // Top to bottom, then left to right, as the design places them.
        QList<DesignedComponent> seen = ReadDesign(AboutWindowDesign()).components;
        seen.removeIf([](const DesignedComponent& c) { return c.text.isEmpty(); });
        std::stable_sort(seen.begin(), seen.end(), [](const DesignedComponent& a, const DesignedComponent& b) {
            return std::pair(a.geometry.y(), a.geometry.x()) < std::pair(b.geometry.y(), b.geometry.x());
        });
        QStringList designed;
        for (const DesignedComponent& c : seen) designed << c.text;
        QCOMPARE(read, designed);
        QCOMPARE(designed.first(), ladder::build::kProductName);
        QCOMPARE(designed.last(), "Ok");
        QCOMPARE(dialog->childCount(), 7);
        QCOMPARE(dialog->child(6)->role(), QAccessible::Button);
    }

    void singleInstance() {
        ShowAbout();
        // "Sobre" again, from the main window in front: the same window comes
        // to the front, no second one appears.
        Form1->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Form1.data());
        ShowAbout();
        QCOMPARE(AboutWindows(), QList<TAboutForm*>{AboutForm.data()});
        QCOMPARE(QApplication::activeWindow(), AboutForm.data());
    }
};

LADDER_QT_TEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
