/*
 * Answers a painter's size and resolution questions from the size and dpi the device was built
 * with, passing any other metric to QPaintDevice.
 */
#include "KvsBlankPaintDevice.h"

#include <QtMath>

int KvsBlankPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // Pixels to millimetres at the device's dpi: 960 pixels at 96 dpi are 10 inches, 254 mm.
        return qRound(m_size.width() * 25.4 / m_dpi);
    case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / m_dpi);
    case PdmNumColors:
        return 0; // not a palette
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return qRound(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}
