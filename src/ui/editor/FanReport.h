#pragma once

// The report of the system editor for callers outside it (the e-mail dialog).

class TFanForm;

// Writes the report of form's project as PDF into the temporary folder (MailAttachmentPath names
// it); True only when the whole file was written.
[[nodiscard]] bool CreateReportPdf(TFanForm &Form);
