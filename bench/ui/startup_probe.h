#pragma once

// Ends the process once the first window has been exposed and its first frame is done, so that a driver can
// time a start from process launch to first frame. Install before the application object exists.
void exitAtFirstFrame();
