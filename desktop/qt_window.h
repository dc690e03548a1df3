// The widgets of the main window: the window itself, the picture and the
// status-bar fields. They only report what happens to them (close, resize,
// keys, lost focus) to a WindowSink; the QtHost behind it queues the events
// and keeps the key state, and the program picks them up once per frame.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <vector>

class QLabel;
class QKeyEvent;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;

// The first local file a drag carries, empty when it carries none.
QString DroppedFile(const QMimeData* data);

class WindowSink {
public:
    virtual ~WindowSink() = default;
    virtual void WindowClosing() = 0;
    virtual void WindowResized(QSize size) = 0;
    // Maximised, full-screen or normal again.
    virtual void WindowStateChanged() = 0;
    virtual void KeyEvent(const QKeyEvent& event, bool down) = 0;
    virtual void KeyboardLost() = 0;
    // A local file was dropped on the window.
    virtual void FileDropped(const QString& path) = 0;
    // Once shortcuts are removed every key belongs to the emulated keyboard.
    virtual bool ShortcutsRemoved() const = 0;
    // The mouse moved over the picture; y in the window's coordinates.
    virtual void PointerMoved(int windowY) = 0;
};

// Takes key events (Tab included, before Qt's focus chain sees it) and, once
// shortcuts are removed, claims every key ahead of any shortcut but those
// with Alt (no C64 key), which open the menus by their mnemonics. True when
// the event was taken. Keys go to the machine only while the picture has
// the keyboard: none while a menu is open or the menu bar has the focus.
bool RouteKeyEvent(WindowSink& sink, QEvent* event);

// Keeps the menu bar's letters for Alt. Without Alt a letter opens no menu:
// in the bar's keyboard mode (after Escape closed a menu, or Alt alone was
// let go of) it ends that mode and gives the keyboard back to the picture;
// from an open menu, where no entry took it, it is dropped. Either way the
// machine never sees it.
class MenuBarKeys : public QObject {
public:
    explicit MenuBarKeys(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(WindowSink& sink);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Program and state files can be dropped on the window: the first local
    // file of a drop is taken.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    WindowSink& sink_;
};

// Where the 403 x 284 picture goes in an area: as large as fits with its
// shape kept, centred.
QRect PictureRect(QSize area);

// The 403 x 284 picture, stretched without smoothing into the largest
// rectangle of its shape that fits the widget, centred, with black bars
// around it; at the start size every emulated pixel is a 2 x 2 block.
class ScreenWidget : public QWidget {
public:
    ScreenWidget(WindowSink& sink, QWidget* parent);
    // 0xFFRRGGBB per pixel.
    QImage image;
    QRect PictureRect() const { return ::PictureRect(size()); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    WindowSink& sink_;
};

// Status-bar fields side by side from the left edge: the first (messages)
// takes what the others leave of the bar's width; the others keep the
// widths they were made with while the bar is wide enough (wider for a
// text that needs it, where the messages keep a third). In a narrow bar
// (the window at scale 1x) they shrink to their texts, an empty one to
// nothing, and a text that still does not fit is shortened with an
// ellipsis and shown whole in a tooltip: a field is never cut off at the
// window's edge. They ask for no minimum width, so they never hold the
// window wider than the picture.
class StatusFields : public QWidget {
public:
    explicit StatusFields(QWidget* parent);
    void AddField(int width);
    // The field's whole text; what it shows may be shortened.
    void SetText(int index, const QString& text, Qt::Alignment alignment);
    QString Text(int index) const;
    QLabel* Field(int index) const;
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int FieldHeight() const;
    // The width a field needs to show its whole text.
    int Needed(int index) const;
    void Layout();
    std::vector<QLabel*> fields_;
    std::vector<int> widths_;   // as made
    std::vector<QString> texts_;
    int totalWidth_ = 0;
};
