// Built, never run: every object of the adapters, linked whole with the
// layers below the behaviour and nothing above. An adapter that calls into
// the behaviour (the saver, the settings, the preview, the backdrop) or into
// app/ leaves a symbol undefined, and this program fails to link.
int main() { return 0; }
