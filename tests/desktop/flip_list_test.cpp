// The flip list in the Qt window: several disk images chosen at once in
// "Attach disk image...", then "Next disk" (from the menu and by Alt+N) and
// "Previous disk", with the disk and its place in the status bar.
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "app/flip_list.h"
#include "tests/desktop/qt_fixture.h"
#include "tests/files/image_fixtures.h"

namespace {

class QtFlipList : public QtHostTest {
protected:
    void SetUp() override {
        Open();
        ASSERT_TRUE(PowerOn(m));
        for (const char* name : {"Quest Side A.d64", "Quest Side B.d64", "Quest Side C.d64"}) {
            folder.Write(name, ImageBytes("flip-a.d64"));
        }
        m.front.settings.trueDrive = 0;  // the served drive's field: no LED, no "no DOS ROM"
    }

    // A menu item as the user picks it, then the frame's event handling.
    void Choose(int id) {
        host.MenuAction(id)->trigger();
        HandleEvents(m);
    }
    std::string DriveField() { return Field(kStatusDrive).text().toStdString(); }
    std::string MessageField() { return Field(kStatusMessages).text().toStdString(); }
};

}  // namespace

TEST_F(QtFlipList, SeveralAttachedTurnWithNextAndPreviousAndTheStatusBarFollows) {
    // Three files picked in the dialog, in this order.
    QTimer answer;
    int ticks = 0;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (++ticks > 200) {
            ADD_FAILURE() << "the dialog did not take the answer";
            dialog->close();
            return;
        }
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->setDirectory(QString::fromStdString(folder.Folder()));
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"Quest Side B.d64\" \"Quest Side A.d64\" \"Quest Side C.d64\""));
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start(10);
    Choose(kMenuAttach);
    answer.stop();
    ASSERT_EQ(m.front.flipList.size(), 3u);
    EXPECT_EQ(DriveField(), "8: disk 1/3: Quest Side B.d64");

    Choose(kMenuNextDisk);
    EXPECT_EQ(DriveField(), "8: disk 2/3: Quest Side A.d64");
    EXPECT_EQ(MessageField(), "disk 2/3: Quest Side A.d64");
    // Alt+N turns on too, and the machine never sees the N.
    SendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    SendKey(QEvent::KeyPress, Qt::Key_N, Qt::AltModifier);
    HandleEvents(m);
    SendKey(QEvent::KeyRelease, Qt::Key_N, Qt::AltModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_Alt);
    HandleEvents(m);
    EXPECT_EQ(DriveField(), "8: disk 3/3: Quest Side C.d64");
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(m.machine.input.matrix.keyColumns[column], 0xFF) << "no key is held: column " << column;
    }
    EXPECT_TRUE(host.MenuAction(kMenuNextDisk)->text().endsWith(QStringLiteral("\tAlt+N")));

    Choose(kMenuPreviousDisk);
    Choose(kMenuPreviousDisk);
    EXPECT_EQ(DriveField(), "8: disk 1/3: Quest Side B.d64");
    Choose(kMenuPreviousDisk);
    EXPECT_EQ(DriveField(), "8: disk 3/3: Quest Side C.d64");
    EXPECT_EQ(m.front.drivePath, FlipListPath(folder.File("Quest Side C.d64")));
}
