// The editor's windows as the program makes them.
#pragma once

// Creates the main window first, so its FormCreate runs before the dialogs exist, then the
// four dialogs, which live for the whole run and are shown on demand.
void CreateEditorForms();
