// File dialogs and message boxes, answered by a timer the way a user would;
// and the clipboard's text as the paste takes it.
#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "app/autostart.h"
#include "files/cbm_glyphs.h"
#include "files/cbm_name.h"
#include "tests/desktop/qt_fixture.h"

namespace {

// Answers the first modal dialog that appears with `answer`, again on every
// tick while that dialog stays open (a file dialog may still be loading its
// folder the first time) for two seconds at most. Any other dialog (an overwrite question, say) is a
// failure, and from then on every dialog is closed, so that a fault can't
// hang the test.
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            if (!first_) first_ = dialog;
            if (dialog != first_ && !failed_) {
                ADD_FAILURE() << "unexpected dialog " << dialog->metaObject()->className();
                failed_ = true;
            }
            if (++ticks_ > 200 && !failed_) {
                ADD_FAILURE() << "the dialog did not take the answer";
                failed_ = true;
            }
            if (failed_) {
                dialog->close();
            } else {
                answer_(dialog);
            }
        });
        timer_.start(10);
    }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QWidget* first_ = nullptr;
    int ticks_ = 0;
    bool failed_ = false;
};

// Types a path into a file dialog's name field and accepts it, as a user
// would. (selectFile leaves the field alone while it has the focus.)
void ChooseFile(QWidget* dialog, const std::string& path) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    static_cast<QDialog*>(files)->accept();  // QFileDialog's own accept
}

}  // namespace

TEST_F(QtHostTest, MessageBoxShowsTitleTextErrorIconAndReturnsTheButton) {
    Open();
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    DialogAnswer answer([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(host.MessageBox("Error", "CPU: Jam occured.\nRestart?", true, MessageButtons::YesNo),
              MessageResult::Yes);
    EXPECT_EQ(title.toStdString(), "Error");
    EXPECT_EQ(text.toStdString(), "CPU: Jam occured.\nRestart?");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(QtFileFilter, BarFiltersBecomeQtFilters) {
    EXPECT_EQ(QtFileFilter("*.prg|*.prg").toStdString(), "*.prg (*.prg)");
    EXPECT_EQ(QtFileFilter("Programs|*.prg;*.p00|All|*").toStdString(), "Programs (*.prg *.p00);;All (*)");
}

TEST_F(QtHostTest, FileDialogsUseTheFilterOverwriteSilentlyAndKeepTheCurrentFolder) {
    Open();
    const std::string existing = folder.WriteText("game.prg", "x");
    const QString before = QDir::currentPath();

    QStringList filters;
    {
        DialogAnswer open([&](QWidget* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) filters = files->nameFilters();
            ChooseFile(dialog, existing);
        });
        EXPECT_EQ(host.OpenFileDialog("", folder.Folder(), "*.prg|*.prg"), existing);
        EXPECT_EQ(filters, QStringList{"*.prg (*.prg)"});
    }
    {
        // Choosing an existing file asks nothing more.
        DialogAnswer save([&](QWidget* dialog) { ChooseFile(dialog, existing); });
        EXPECT_EQ(host.SaveFileDialog("Save state", folder.Folder(), "*.bin|*.bin"), existing);
    }
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(QtHostTest, ListChoiceShowsHeadingAndLinesWithTheFirstPreselected) {
    Open();
    const std::vector<std::string> lines = {"1    \"FIRST\"            PRG", "40   \"BIG\"              PRG",
                                            "1    \"B1\"               PRG"};
    QString title, heading;
    int preselected = -2;
    {
        // The user takes the line as it stands, then picks the third.
        DialogAnswer accept([&](QWidget* dialog) {
            title = dialog->windowTitle();
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("choices"));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(1)->text().toStdString(), lines[1]);
            preselected = list->currentRow();
            if (auto* label = dialog->findChild<QLabel*>()) heading = label->text();
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_EQ(host.ChooseFromList("multi.d64", "0 \"DISK\" TV 2A", lines, 0), 0);
    }
    EXPECT_EQ(title.toStdString(), "multi.d64");
    EXPECT_EQ(heading.toStdString(), "0 \"DISK\" TV 2A");
    EXPECT_EQ(preselected, 0);
    {
        DialogAnswer pick([&](QWidget* dialog) {
            dialog->findChild<QListWidget*>(QStringLiteral("choices"))->setCurrentRow(2);
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_EQ(host.ChooseFromList("multi.d64", "", lines, 0), 2);
    }
    {
        DialogAnswer cancel([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        EXPECT_EQ(host.ChooseFromList("multi.d64", "", lines, 0), -1);
    }
}

// Pasted text comes upper-cased by Qt's Unicode tables, one unit for one:
// the l with stroke becomes U+0141 (which types A), the sharp s has no
// one-letter capital and stays, and a character beyond 16 bits is left whole.
TEST_F(QtHostTest, ClipboardTextComesUpperCasedUnitForUnit) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText(QString::fromUtf16(u"print \u0142\u00DF\u00FF\u0451\U0001F600"));
    if (clipboard->text().isEmpty()) GTEST_SKIP() << "this platform has no clipboard";
    EXPECT_EQ(host.ClipboardText(), u"PRINT \u0141\u00DF\u0178\u0401\U0001F600");
    clipboard->clear();
    EXPECT_EQ(host.ClipboardText(), u"");
}

// A disk's chooser draws its names in the machine's own characters from the
// character ROM in use, as a C64 lists the directory: the control codes of
// a demo's name are reversed letters, not hex; the text stays in the
// tooltip.
TEST_F(QtHostTest, DiskChooserDrawsTheNamesInTheC64sCharacters) {
    Open();
    ASSERT_TRUE(PowerOn(m));
    const std::string path = folder.Write("petscii.d64", ReadBinaryFile(std::string(TOVIK_IMAGE_DIR) + "/petscii.d64"));
    const std::span<const uint8_t> rom(m.machine.memory.characterRom);
    int lines = 0;
    bool headingDrawn = false;
    {
        DialogAnswer look([&](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("choices"));
            ASSERT_NE(list, nullptr);
            lines = list->count();
            for (int row = 0; row < list->count(); ++row) {
                const QListWidgetItem* item = list->item(row);
                SCOPED_TRACE(item->toolTip().toStdString());
                EXPECT_TRUE(item->text().isEmpty()) << "no text beside the glyphs";
                const QPixmap pixmap = item->data(Qt::DecorationRole).value<QPixmap>();
                ASSERT_FALSE(pixmap.isNull());
                const std::vector<uint8_t> codes = QuotedScreenCodes(HostTextToCbm(item->toolTip().toStdString()));
                ASSERT_EQ(pixmap.size(), QSize(static_cast<int>(codes.size()) * 16, 16));
                const QImage image = pixmap.toImage();
                for (std::size_t i = 0; i < codes.size(); ++i) {
                    const auto rows = GlyphRows(rom, codes[i]);
                    for (int y = 0; y < 8; ++y) {
                        for (int x = 0; x < 8; ++x) {
                            const bool ink = qAlpha(image.pixel(static_cast<int>(i) * 16 + x * 2 + 1, y * 2 + 1)) != 0;
                            ASSERT_EQ(ink, (rows[y] & (0x80 >> x)) != 0) << "character " << i << " (" << int(codes[i])
                                                                          << ") at " << x << "," << y;
                        }
                    }
                }
            }
            EXPECT_NE(list->item(0)->toolTip().indexOf(QStringLiteral("{08}{09}{13}DEMO")), -1);
            auto* heading = dialog->findChild<QLabel*>(QStringLiteral("heading"));
            ASSERT_NE(heading, nullptr);
            headingDrawn = !heading->pixmap().isNull();
            static_cast<QDialog*>(dialog)->reject();
        });
        EXPECT_FALSE(StartProgram(m, path, false));  // cancelled
    }
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(headingDrawn);
}
