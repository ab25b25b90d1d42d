// Resource identifiers of ollindra.scr, shared by its resource script and the
// window classes that load them. Plain #defines: the resource compiler reads
// this file too.
#pragma once

// The program's icon (the task-bar entry, the settings window).
#define OLLINDRA_IDI_APP 100

// String 1 of a screen saver is the name the Display control panel lists.
#define OLLINDRA_IDS_DESCRIPTION 1
