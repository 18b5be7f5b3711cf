#pragma once

// The report's file formats besides PDF: RTF and HTML of our own, and one image file per page.
// Every file goes through QSaveFile, so a failed export leaves no partial file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "ReportEngine.h"

enum class ReportImageFormat { Gif, Bmp, Jpeg, Tiff };

// Letter pages of positioned frames (text as text, footer included), rules and boxes as drawing
// shapes, pictures as PNG; characters beyond ASCII as \uN.
[[nodiscard]] QByteArray reportToRtf(const ReportPreparedReport &report);

// One self-contained, well-formed XHTML file: each page a fixed-width block of positioned text,
// pictures embedded as PNG.
[[nodiscard]] QByteArray reportToHtml(const ReportPreparedReport &report);

// Writes data to path atomically; False (error set) when it could not be written.
[[nodiscard]] bool writeReportFile(const QString &path, const QByteArray &data, QString *error = nullptr);

// The pages as image files at dpi: path for page 1, and for page n > 1 the name with "_n" before
// the extension. Answers the files written; False when any page failed (the pages written before
// stay).
[[nodiscard]] bool writeReportImages(const ReportPreparedReport &report, const QString &path,
                                     ReportImageFormat format, int dpi, QStringList *written = nullptr,
                                     QString *error = nullptr);

// The file name of page (1-based) for an image export to path.
[[nodiscard]] QString reportImagePageFileName(const QString &path, int page);

// The image as GIF (256 colours at most); empty when the encoder fails.
[[nodiscard]] QByteArray encodeGif(const QImage &image);
