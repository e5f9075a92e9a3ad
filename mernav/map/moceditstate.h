#pragma once

#include <QCoreApplication>
#include <QPen>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <array>
#include <memory>
#include <optional>

class BattleObject;
class MCanvasShip;
class MCentral;
class MObserverCentral;
class QGraphicsLineItem;
class QMouseEvent;

// A line drawn while a gesture lasts: above the ships, below the connections. It
// outlives a rebuild of the view and goes with its gesture.
class MOCEditLine
{
public:
    static constexpr double Depth = 3000.0;

    MOCEditLine(MCentral *central, const QPen &pen);
    ~MOCEditLine();
    MOCEditLine(const MOCEditLine &) = delete;
    MOCEditLine &operator=(const MOCEditLine &) = delete;

    QGraphicsLineItem *item() const { return _item.get(); }

private:
    QPointer<MCentral> _central;
    std::unique_ptr<QGraphicsLineItem> _item;
};

// What the map does with one mouse gesture. The map observer keeps the current one and
// replaces it when a gesture starts or ends; every move also tells the status bar
// where the cursor is and sets the cursor's shape.
class MOCEditState
{
    Q_DECLARE_TR_FUNCTIONS(MOCEditState)

public:
    explicit MOCEditState(MObserverCentral *observer);
    virtual ~MOCEditState();
    MOCEditState(const MOCEditState &) = delete;
    MOCEditState &operator=(const MOCEditState &) = delete;

    virtual void press(QMouseEvent *event);
    virtual void release(QMouseEvent *event);
    // The position text and the cursor.
    virtual void move(QMouseEvent *event);

    MObserverCentral *observer() const { return _observer; }
    // "X=px(longitude), Y=py(latitude) ship" for a map pixel.
    QString positionText(const QPoint &pixel) const;

protected:
    MCentral *central() const;
    // The gesture is over: an idle state takes over. This state lives on until the
    // mouse event that ended it has been handled.
    void endGesture();
    void repaint() const;

    MObserverCentral *_observer;
};

class MOCEditStateIdle : public MOCEditState
{
public:
    explicit MOCEditStateIdle(MObserverCentral *observer);

    void press(QMouseEvent *event) override;
    void release(QMouseEvent *event) override;

    bool pressed() const { return _pressed; }
    // Where the left button went down, while it is held.
    std::optional<QPoint> pressPoint() const
    {
        return _pressed ? std::optional<QPoint>(_pressPoint) : std::nullopt;
    }

private:
    // Ctrl adds, Shift or a second click on a selected ship makes it active, a click on
    // the active ship deactivates it, a plain click selects only it.
    void clickShip(BattleObject *object, Qt::KeyboardModifiers modifiers);
    void openContextMenu(QMouseEvent *event);

    bool _pressed = false;
    QPoint _pressPoint;
};

// A rubber band from the press point to the cursor; the release hands over the band.
class MOCEditStateRect : public MOCEditState
{
public:
    MOCEditStateRect(MObserverCentral *observer, const QPen &pen);
    ~MOCEditStateRect() override;

    void press(QMouseEvent *event) override;
    void release(QMouseEvent *event) override;
    void move(QMouseEvent *event) override;

    // Top, right, bottom, left; empty once released.
    std::array<QGraphicsLineItem *, 4> lines() const;
    QPoint start() const { return _start; }
    QPoint end() const { return _end; }
    // Spans end - start: a band over n pixel columns is n - 1 wide.
    QRect band() const;

protected:
    virtual void finish(const QRect &band) = 0;

private:
    void placeLines();

    QPen _pen;
    std::array<std::unique_ptr<MOCEditLine>, 4> _lines;
    QPoint _start;
    QPoint _end;
    bool _started = false;
};

// Selects the ships and connections the band touches; a band over water clears.
class MOCEditStateSelect : public MOCEditStateRect
{
public:
    explicit MOCEditStateSelect(MObserverCentral *observer);

protected:
    void finish(const QRect &band) override;
};

// Zooms to the band; one under 5 pixels either way is a click into the water.
class MOCEditStateScale : public MOCEditStateRect
{
public:
    static constexpr int MinimumPixels = 5;
    explicit MOCEditStateScale(MObserverCentral *observer);

protected:
    void finish(const QRect &band) override;
};

// Edit mode: a ship dragged to a new place.
class MOCEditStateMove : public MOCEditState
{
public:
    // grab: where the button went down on the ship, if known; else the first move.
    MOCEditStateMove(MObserverCentral *observer, MCanvasShip *ship,
                     std::optional<QPoint> grab = std::nullopt);

    void release(QMouseEvent *event) override;
    void move(QMouseEvent *event) override;

    BattleObject *ship() const { return _ship; }
    bool started() const { return _started; }
    QPoint offset() const { return _offset; }

private:
    // The ship's item of the current view: a rebuilt view has new items.
    MCanvasShip *item() const;

    BattleObject *_ship;
    std::optional<QPoint> _grab;
    QPoint _offset;
    bool _started = false;
};

// A line from a ship to the cursor; released over another ship, the first follows it.
class MOCEditStateConnect : public MOCEditState
{
public:
    MOCEditStateConnect(MObserverCentral *observer, MCanvasShip *ship, const QPoint &point);
    ~MOCEditStateConnect() override;

    void release(QMouseEvent *event) override;
    void move(QMouseEvent *event) override;

    BattleObject *ship() const { return _ship; }
    QPoint centre() const { return _centre; }
    QPoint end() const { return _end; }
    QGraphicsLineItem *line() const;

private:
    BattleObject *_ship;
    QPoint _centre;
    QPoint _end;
    std::unique_ptr<MOCEditLine> _line;
};
