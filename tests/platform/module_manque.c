/* A module whose entry needs a function that nothing defines: the dynamic loader refuses it. */
extern int vekFonctionAbsente(void);

__attribute__((visibility("default"))) int vekEssaiEntree(void) { return vekFonctionAbsente(); }
