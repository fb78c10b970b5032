#pragma once

// The numbers of the executable's resources, shared by the resource scripts
// and the code: plain definitions, all that a resource compiler reads.

// The icon group (dist/win/version.rc.in), also the window class's icon.
#define VARO_ICON_GROUP_ID 1

// The application manifest (manifest.rc.in): the number the loader reads
// an executable's manifest from, defined by <winuser.h>.
#define VARO_MANIFEST_ID CREATEPROCESS_MANIFEST_RESOURCE_ID
