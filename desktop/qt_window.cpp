#include "desktop/qt_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

#include "host/host_services.h"

bool RouteKeyEvent(WindowSink& sink, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            if (!sink.ShortcutsRemoved()) return false;
            // Alt with a key: the menu bar's mnemonics come first; a key
            // none of them takes arrives as a key press after all.
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (modifiers == Qt::AltModifier || modifiers == (Qt::AltModifier | Qt::ShiftModifier)) return false;
            event->accept();
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // A key the menu bar or an open menu did not take is passed on
            // to the window: it is not the machine's. (The keys held when
            // they took the keyboard were let go of then.)
            const QWidget* focus = QApplication::focusWidget();
            const bool ours = focus == nullptr || focus->isWindow() || dynamic_cast<const ScreenWidget*>(focus);
            if (QApplication::activePopupWidget() || !ours) return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            // Held keys repeat on the host, not on the emulated keyboard:
            // the KERNAL does its own repeat.
            if (!key->isAutoRepeat()) sink.KeyEvent(*key, event->type() == QEvent::KeyPress);
            event->accept();
            return true;
        }
        default:
            return false;
    }
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* bar = qobject_cast<QMenuBar*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Space, Return, the cursor keys and Escape keep their meaning in the bar.
    if (!bar || (key->modifiers() & Qt::AltModifier) || key->text().isEmpty() || !key->text()[0].isPrint() ||
        key->key() == Qt::Key_Space) {
        return false;
    }
    // Escape is how the bar leaves its keyboard mode and hands the focus back.
    if (!QApplication::activePopupWidget() && bar->hasFocus()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(bar, &escape);
    }
    return true;
}

QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return {};
}

MainWindow::MainWindow(WindowSink& sink) : sink_(sink) { setAcceptDrops(true); }

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    sink_.FileDropped(path);
}

bool MainWindow::event(QEvent* event) {
    if (RouteKeyEvent(sink_, event)) return true;
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The program decides: it quits at its next look at the run flags, or,
    // while a joystick key is awaited, right away.
    sink_.WindowClosing();
    event->ignore();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    sink_.WindowResized(event->size());
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) sink_.KeyboardLost();
    if (event->type() == QEvent::WindowStateChange) sink_.WindowStateChanged();
    QMainWindow::changeEvent(event);
}

QRect PictureRect(QSize area) {
    const qint64 width = area.width() > 0 ? area.width() : 0;
    const qint64 height = area.height() > 0 ? area.height() : 0;
    qint64 pictureWidth = width;
    qint64 pictureHeight = height;
    // Rounded to the nearest pixel: width / height as close to 403 / 284 as
    // whole pixels allow.
    if (width * kScreenHeight <= height * kScreenWidth) {
        pictureHeight = (width * kScreenHeight * 2 + kScreenWidth) / (2 * kScreenWidth);
    } else {
        pictureWidth = (height * kScreenWidth * 2 + kScreenHeight) / (2 * kScreenHeight);
    }
    return QRect(static_cast<int>((width - pictureWidth) / 2), static_cast<int>((height - pictureHeight) / 2),
                 static_cast<int>(pictureWidth), static_cast<int>(pictureHeight));
}

ScreenWidget::ScreenWidget(WindowSink& sink, QWidget* parent)
    : QWidget(parent), image(kScreenWidth, kScreenHeight, QImage::Format_RGB32), sink_(sink) {
    image.fill(Qt::black);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // full screen: the mouse at the top edge brings the menus back
    // Every pixel is painted each time: Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

bool ScreenWidget::event(QEvent* event) {
    if (RouteKeyEvent(sink_, event)) return true;
    if (event->type() == QEvent::MouseMove) {
        sink_.PointerMoved(mapTo(window(), static_cast<QMouseEvent*>(event)->position().toPoint()).y());
    }
    return QWidget::event(event);
}

void ScreenWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect picture = PictureRect();
    // The bars around it (those of zero size draw nothing).
    const int areaWidth = this->width();
    const int areaHeight = this->height();
    const int pictureEndX = picture.x() + picture.width();
    const int pictureEndY = picture.y() + picture.height();
    painter.fillRect(QRect(0, 0, areaWidth, picture.y()), Qt::black);
    painter.fillRect(QRect(0, pictureEndY, areaWidth, areaHeight - pictureEndY), Qt::black);
    painter.fillRect(QRect(0, picture.y(), picture.x(), picture.height()), Qt::black);
    painter.fillRect(QRect(pictureEndX, picture.y(), areaWidth - pictureEndX, picture.height()), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(picture, image);
}

void ScreenWidget::focusOutEvent(QFocusEvent* event) {
    // Releases go to whatever has the keyboard now (a menu, a dialog).
    sink_.KeyboardLost();
    QWidget::focusOutEvent(event);
}

StatusFields::StatusFields(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StatusFields::AddField(int width) {
    auto* field = new QLabel(this);
    field->setTextFormat(Qt::PlainText);
    field->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    field->setContentsMargins(2, 0, 2, 0);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->show();
    widths_.push_back(width < 0 ? 0 : width);
    totalWidth_ += widths_.back();
    texts_.emplace_back();
    fields_.push_back(field);
    updateGeometry();
    Layout();
}

QLabel* StatusFields::Field(int index) const {
    if (index < 0 || index >= FieldCount()) return nullptr;
    return fields_[static_cast<std::size_t>(index)];
}

QString StatusFields::Text(int index) const {
    return index >= 0 && index < FieldCount() ? texts_[static_cast<std::size_t>(index)] : QString();
}

void StatusFields::SetText(int index, const QString& text, Qt::Alignment alignment) {
    QLabel* label = Field(index);
    if (!label) return;
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (texts_[static_cast<std::size_t>(index)] == text) return;
    texts_[static_cast<std::size_t>(index)] = text;
    Layout();
}

int StatusFields::Needed(int index) const {
    const QString& text = texts_[static_cast<std::size_t>(index)];
    if (text.isEmpty()) return 0;
    const QLabel* label = fields_[static_cast<std::size_t>(index)];
    // The frame and the margins around the text, and a pixel either side.
    const QMargins margins = label->contentsMargins();
    return label->fontMetrics().horizontalAdvance(text) + 2 * label->frameWidth() + margins.left() +
           margins.right() + 2;
}

void StatusFields::Layout() {
    const int count = FieldCount();
    if (count == 0) return;
    const int available = width();
    // The other fields as wide as they were made, or as their texts need
    // where that is wider, while the messages keep a third of the bar; else
    // as made; where that leaves the messages less than half, they shrink to
    // their texts (an empty one to nothing); where even that leaves them
    // less than a quarter, the last ones are shortened.
    std::vector<int> widths(widths_);
    const auto othersWith = [&](auto width) {
        int others = 0;
        for (int i = 1; i < count; ++i) {
            widths[static_cast<std::size_t>(i)] = width(i);
            others += widths[static_cast<std::size_t>(i)];
        }
        return others;
    };
    const auto made = [&](int i) { return widths_[static_cast<std::size_t>(i)]; };
    int others = othersWith([&](int i) { return std::max(made(i), Needed(i)); });
    if (available - others < available / 3) {
        others = othersWith(made);
        if (available - others < available / 2) {
            others = othersWith([&](int i) { return std::min(made(i), Needed(i)); });
        }
    }
    const int messageLeast = available / 4;
    if (available - others < messageLeast) {
        for (int i = count - 1; i >= 1 && available - others < messageLeast; --i) {
            int& w = widths[static_cast<std::size_t>(i)];
            const int cut = std::min(w, messageLeast - (available - others));
            w -= cut;
            others -= cut;
            // Too narrow for a few characters: the field goes rather than
            // show a lone ellipsis.
            const QLabel* label = fields_[static_cast<std::size_t>(i)];
            if (w > 0 && w < Needed(i) && w < 4 * label->fontMetrics().averageCharWidth()) {
                others -= w;
                w = 0;
            }
        }
    }
    widths[0] = std::max(0, available - others);
    int x = 0;
    for (int i = 0; i < count; ++i) {
        QLabel* label = fields_[static_cast<std::size_t>(i)];
        const int w = widths[static_cast<std::size_t>(i)];
        label->setGeometry(x, 0, w, height() > 0 ? height() : FieldHeight());
        label->setVisible(w > 0);
        x += w;
        // What does not fit is shortened, never cut: a file name in the
        // middle, a message at its end; the tooltip has it whole.
        const QString& text = texts_[static_cast<std::size_t>(i)];
        const int room = std::max(0, label->contentsRect().width() - 2);
        const bool fits = label->fontMetrics().horizontalAdvance(text) <= room;
        const QString shown =
            fits ? text : label->fontMetrics().elidedText(text, i == 0 ? Qt::ElideRight : Qt::ElideMiddle, room);
        if (label->text() != shown) label->setText(shown);
        label->setToolTip(fits ? QString() : text);
    }
}

int StatusFields::FieldHeight() const { return fontMetrics().height() + 6; }

QSize StatusFields::sizeHint() const { return {totalWidth_, FieldHeight()}; }

QSize StatusFields::minimumSizeHint() const { return {0, FieldHeight()}; }

void StatusFields::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}
