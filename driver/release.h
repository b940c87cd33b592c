// Releasing what an open built. The close and every open share it, so that
// a repeated or failed open leaves nothing behind.
#ifndef ZADI_DRIVER_RELEASE_H
#define ZADI_DRIVER_RELEASE_H

// The match tree, both shade-table blocks, the ZBuffer and the
// ReciprocalTable, each only if present.
void releaseRendererTables();

// Everything above, the ExpTable and the logical palette; WinG too when
// `releaseWinG`.
void releaseDeviceResources(bool releaseWinG);

#endif
