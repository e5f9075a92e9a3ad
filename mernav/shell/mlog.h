#pragma once

#include <QDockWidget>
#include <QPlainTextEdit>

class QMenu;

// The text of the log. It never keeps the keyboard: a click hands the focus back to
// the map, so the arrow keys go on steering.
class MLogText : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MLogText(QWidget *parent = nullptr);

    // The standard menu with "Crear all" at the end; the caller owns it.
    QMenu *createContextMenu();
    // A few lines high: the map gets the rest of the window.
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// The log dock at the bottom of the main window: one line per logged message, the
// last hundred kept, for the whole run.
class MLog : public QDockWidget
{
    Q_OBJECT

public:
    static constexpr int MaximumLines = 100;

    MLog(QWidget *parent, const QString &name);

    MLogText *text() const { return _text; }

public slots:
    // Appends the message literally (markup shown, not interpreted).
    void logText(const QString &text);

private:
    MLogText *_text;
};
