#pragma once

// The report's file formats besides PDF: RTF and HTML of our own, and one image file per page.
// Every file goes through QSaveFile, so a failed export leaves no partial file. The writers write
// page by page as they go and tell progress (Writing) before each page; a run it stops writes
// nothing more and answers False.

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "ReportEngine.h"

class QIODevice;

enum class ReportImageFormat { Gif, Bmp, Jpeg, Tiff };

// Letter pages of flowing text (each line at the painter's baseline, its texts at tab stops on
// their boxes' edges, columns in table rows), boxes and rules as borders, pictures as PNG inline;
// a word processor lays it out in time linear in the pages. Characters beyond ASCII as \uN.
// False when the device failed.
[[nodiscard]] bool writeReportRtf(const ReportPreparedReport &report, QIODevice &device,
                                  const ReportProgress &progress = {});
[[nodiscard]] QByteArray reportToRtf(const ReportPreparedReport &report);

// One self-contained, well-formed XHTML file: each page a fixed-width block of positioned text,
// pictures embedded as PNG; printed from a browser, each page on a sheet of its own paper. False
// when the device failed.
[[nodiscard]] bool writeReportHtml(const ReportPreparedReport &report, QIODevice &device,
                                   const ReportProgress &progress = {});
[[nodiscard]] QByteArray reportToHtml(const ReportPreparedReport &report);

// Writes data to path atomically; False (error set) when it could not be written.
[[nodiscard]] bool writeReportFile(const QString &path, const QByteArray &data, QString *error = nullptr);

// Writes path atomically through write (into the file's device); when write answers False or the
// file could not be written, the old file stays as it was and the answer is False, with error
// set to the reason the device or the system gave (empty when neither gave one, as when write
// was stopped).
[[nodiscard]] bool writeReportFile(const QString &path, const std::function<bool(QIODevice &)> &write,
                                   QString *error = nullptr);

// The pages as image files at dpi: path for page 1, and for page n > 1 the name with "_n" before
// the extension. Answers the files written. False when any page failed or progress stopped the
// run (error then empty): no page file of this run is left, and files of those names that were
// there before stay as they were. The hidden files that an earlier export to path left when it was
// killed are removed; those of an export that still runs stay.
[[nodiscard]] bool writeReportImages(const ReportPreparedReport &report, const QString &path,
                                     ReportImageFormat format, int dpi, QStringList *written = nullptr,
                                     QString *error = nullptr, const ReportProgress &progress = {});

// The file name of page (1-based) for an image export to path.
[[nodiscard]] QString reportImagePageFileName(const QString &path, int page);

// The image as GIF (256 colours at most); empty when the encoder fails.
[[nodiscard]] QByteArray encodeGif(const QImage &image);
