// The frame-set editor's windows as the program makes them.
#pragma once

// Creates the main window first, then the transparent-colour dialog and the playback window,
// which live for the whole run and are shown on demand.
void CreateFrameSetForms();
