; The installer: for the current user only, so no administrator rights are asked. The program
; goes into the user's own program folder; the Start-menu entry starts it in the user's own
; writable folder, where the list is kept, and the uninstaller leaves that folder alone.
; makensis -DVERSION=1.2.3 -DPUBLISHER=... -DSTAGE=folder -DICON=file.ico -DOUTFILE=setup.exe
;          [-DSIGN=command that signs the file named after it]
; A 64-bit installer for a 64-bit program: a 32-bit Windows refuses it at once.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestSupportedOS all
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\sormilot"
!define PLAYER_FOLDER "$APPDATA\sormilot"

Name "sormilot"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\sormilot"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "sormilot ${VERSION}"
!ifdef SIGN
    ; The uninstaller is made here, so it is signed here too.
    !uninstfinalize '${SIGN} "%1"'
!endif

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "sormilot"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "sormilot ${VERSION} setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}, MIT"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; Started from the finish page as from the Start menu, in the player's folder.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartInPlayerFolder
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the one used where Windows speaks neither.
!insertmacro MUI_LANGUAGE "Finnish"
!insertmacro MUI_LANGUAGE "English"

Section "sormilot"
    SetOutPath "$INSTDIR"
    File "${STAGE}/sormilot.exe"
    File "${STAGE}/README.txt"
    File "${STAGE}/LICENSE.txt"
    File "${STAGE}/NOTICES.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The entry's working folder is where the game keeps sormilot.top and sormilot.log.
    CreateDirectory "${PLAYER_FOLDER}"
    SetOutPath "${PLAYER_FOLDER}"
    CreateShortcut "$SMPROGRAMS\sormilot.lnk" "$INSTDIR\sormilot.exe" "" \
        "$INSTDIR\sormilot.exe" 0 SW_SHOWNORMAL "" "Näppäilyreaktiotesti"
    CreateShortcut "$SMPROGRAMS\sormilot (English).lnk" "$INSTDIR\sormilot.exe" \
        "--language en" "$INSTDIR\sormilot.exe" 0 SW_SHOWNORMAL "" "Typing reaction test"
    SetOutPath "$INSTDIR"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "sormilot"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\sormilot.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function StartInPlayerFolder
    SetOutPath "${PLAYER_FOLDER}"
    Exec '"$INSTDIR\sormilot.exe"'
FunctionEnd

; The player's folder, with the list and the log, stays.
Section "Uninstall"
    Delete "$SMPROGRAMS\sormilot.lnk"
    Delete "$SMPROGRAMS\sormilot (English).lnk"
    Delete "$INSTDIR\sormilot.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\NOTICES.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
