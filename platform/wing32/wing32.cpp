// Placeholder until our WinG lands.
