/* A loadable module that is not a video driver (it lacks the driver's entries). */
__attribute__((visibility("default"))) int vekPasUnPilote(void) { return 1; }
