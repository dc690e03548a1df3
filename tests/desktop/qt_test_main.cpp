// The Qt tests need one QApplication for the whole run. Without a display
// they use Qt's offscreen platform (CTest sets it; so does this main when
// nothing else was asked for, which also keeps test discovery display-free).
#include <QApplication>
#include <gtest/gtest.h>

namespace {

QtMessageHandler standardHandler = nullptr;

// The offscreen platform remarks on every window it shows that it can't pass
// size hints on, and on every menu that it can't grab the keyboard for or
// raise; that is no news to these tests.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints")) ||
        message.contains(QLatin1String("does not support grabbing")) ||
        message.contains(QLatin1String("does not support raise()"))) {
        return;
    }
    if (standardHandler) standardHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    standardHandler = qInstallMessageHandler(QuietHandler);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
