// File dialogs and message boxes, answered by a timer the way a user would.
#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "tests/qt/qt_fixture.h"

namespace {

// Answers the first modal dialog that appears with `answer`. Any further
// one (an overwrite question, say) is a failure and is closed, and so is the
// first dialog after it, so that a fault can't hang the test.
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            if (dialogs_++ == 0) {
                answer_(dialog);
            } else {
                ADD_FAILURE() << "unexpected dialog " << dialog->metaObject()->className();
                dialog->close();
            }
        });
        timer_.start(10);
    }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    int dialogs_ = 0;
};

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
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            filters = files->nameFilters();
            files->selectFile(QString::fromStdString(existing));
            static_cast<QDialog*>(files)->accept();  // QFileDialog's own accept
        });
        EXPECT_EQ(host.OpenFileDialog("", folder.Folder(), "*.prg|*.prg"), existing);
        EXPECT_EQ(filters, QStringList{"*.prg (*.prg)"});
    }
    {
        // Choosing an existing file asks nothing more.
        DialogAnswer save([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            files->selectFile(QString::fromStdString(existing));
            static_cast<QDialog*>(files)->accept();  // QFileDialog's own accept
        });
        EXPECT_EQ(host.SaveFileDialog("Save state", folder.Folder(), "*.bin|*.bin"), existing);
    }
    EXPECT_EQ(QDir::currentPath(), before);
}
