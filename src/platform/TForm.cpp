#include "platform/TForm.h"

#include <QPalette>
#include <QScrollBar>
#include <QVBoxLayout>

namespace trovanka {

QFont windowFont() {
    QFont font;
    // The window's face where it is installed; else the nearest in width and height that Debian has.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}

TForm::TForm(int clientWidth, int clientHeight) : scroll_(new QScrollArea(this)), client_(new QWidget) {
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    setFont(windowFont());

    client_->setFixedSize(clientWidth, clientHeight);
    client_->setAutoFillBackground(true);

    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidgetResizable(false);
    scroll_->setWidget(client_);
    // Only the form's buttons take the focus, not the scrolling around them.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    scroll_->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    resize(clientWidth, clientHeight);
}

}  // namespace trovanka
