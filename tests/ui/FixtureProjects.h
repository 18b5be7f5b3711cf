#pragma once

// The fixture projects that the tests of several window families open, and what opening one
// tells the user.

#include <QString>

namespace uitest {

inline const QString kThreeSystemsProject =
    QStringLiteral(VLM_FIXTURES_DIR "/projects/current-three-systems.VLMProj");
// The warning that opening the three-systems project gives: its pump's flow control (FLW=1, the
// outlet damper) is none that the pump's list of step 3 offers.
inline const QString kThreeSystemsNotice =
    QStringLiteral("Unknown Flow Control for:\nChilled Water Pump\nPlease select a Flow Control in Step 3 "
                   "before using the results.");

} // namespace uitest
