#pragma once

#include <QEvent>

// Posted to the map observer by the View menu: 0 zoom in, 1 zoom out, 2 full view.
class MZoomEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1002);
    enum Zoom { In = 0, Out = 1, Full = 2 };

    explicit MZoomEvent(int zoom) : QEvent(EventType), _zoom(zoom) {}
    int zoom() const { return _zoom; }

private:
    int _zoom;
};
