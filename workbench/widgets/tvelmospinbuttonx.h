#pragma once

#include <QToolButton>
#include <QWidget>

// An up and a down arrow stacked in one narrow control. The range and step are
// kept for the owner's click handlers; the control itself never reads them.
class TVELMOSpinButtonX : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double Step READ step WRITE setStep)

public:
    explicit TVELMOSpinButtonX(QWidget *parent = nullptr);

    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double step() const { return m_step; }
    void setStep(double step) { m_step = step; }

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    // As high as the entry it stands beside.
    QSize sizeHint() const override;

signals:
    void upClicked();
    void downClicked();

private:
    QToolButton *m_up;
    QToolButton *m_down;
    double m_maxValue = 100.0;
    double m_minValue = -100.0;
    double m_step = 1.0;
};
