#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class MCoordinateEditBase;
}

// An angle entered as degrees, minutes and seconds. The sign travels in the degrees
// field alone, so a field of 0 degrees reads as a negative (or zero) angle: 0 deg 30 min
// is -0.5, and setValue(-0.5) shows 0 deg 30 min.
class MCoordinateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit MCoordinateEdit(QWidget *parent = nullptr, const QString &name = QString());
    ~MCoordinateEdit() override;

    // The angle in degrees the three fields stand for.
    double value() const;
    void setDegreesRange(int minimum, int maximum);

public slots:
    void setValue(double value);
    void setValue(int degrees, int minutes, int seconds);
    void valueChangedInternal();

signals:
    void valueChanged(int degrees, int minutes, int seconds);
    void valueChanged(double value);

private:
    std::unique_ptr<Ui::MCoordinateEditBase> _ui;
    // Set while setValue fills the fields, so that one change is announced once.
    bool _filling = false;
};
