// The developer console VEK_CMD and the state window VEK_ETAT, with the save area of the
// exchange block that they show.
#pragma once

void CMDCONSOLE();
void CMDETAT();
void ECHSAUVER();
void ECHRESTAURER();
