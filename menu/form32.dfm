object Form32: TForm32
  Left = 0
  Top = 0
  Caption = 'Form32'
  ClientHeight = 313
  ClientWidth = 781
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  Menu = MainMenu1
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object MainMenu1: TMainMenu
    AutoHotkeys = maManual
    object File1: TMenuItem
      Caption = 'Project'
      object Newproject1: TMenuItem
        Caption = 'New...'
        ImageIndex = 3
      end
      object Open1: TMenuItem
        Tag = -1
        Caption = 'Open...'
        ImageIndex = 4
      end
      object Reopenproject1: TMenuItem
        Caption = 'Reopen'
        Enabled = False
        ImageIndex = 5
        object MRU1: TMenuItem
          AutoHotkeys = maManual
          Caption = 'MRU1'
          Visible = False
        end
        object MRU2: TMenuItem
          AutoHotkeys = maManual
          Caption = 'MRU2'
          Visible = False
        end
        object MRU3: TMenuItem
          AutoHotkeys = maManual
          Caption = 'MRU3'
          Visible = False
        end
        object MRU4: TMenuItem
          AutoHotkeys = maManual
          Caption = 'MRU4'
          Visible = False
        end
        object MRU5: TMenuItem
          AutoHotkeys = maManual
          Caption = 'MRU5'
        end
        object MRU6: TMenuItem
          AutoHotkeys = maManual
          Caption = 'MRU6'
          Visible = False
        end
        object MRU7: TMenuItem
          AutoHotkeys = maManual
          Caption = 'MRU7'
          Visible = False
        end
        object MRU8: TMenuItem
          AutoHotkeys = maManual
          Caption = 'MRU8'
          Visible = False
        end
        object MRU9: TMenuItem
          AutoHotkeys = maManual
          Caption = 'MRU9'
          Visible = False
        end
        object MRU10: TMenuItem
          AutoHotkeys = maManual
          Caption = 'MRU10'
          Visible = False
        end
      end
      object Save1: TMenuItem
        Caption = 'Save'
        ShortCut = 16467
      end
      object Saveas1: TMenuItem
        Caption = 'Save as...'
      end
      object N39: TMenuItem
        Caption = '-'
      end
      object ExportMenu: TMenuItem
        Caption = 'Export'
        ImageIndex = 94
        object Projectfile1: TMenuItem
          Caption = 'Project File...'
        end
        object Codestatistics2: TMenuItem
          Caption = 'Code Statistics...'
        end
        object CodedSegments: TMenuItem
          Caption = 'Coded Segments...'
        end
        object ExportDocuments: TMenuItem
          Caption = 'Documents...'
        end
      end
      object TeamWork: TMenuItem
        Caption = 'Teamwork'
        ImageIndex = 49
        object Setting1: TMenuItem
          Caption = 'Step 1 - Users Settings...'
          ImageIndex = 93
        end
        object N59: TMenuItem
          Caption = '-'
        end
        object N2Distribute1: TMenuItem
          Caption = 'Step 2 - Distribute'
          ImageIndex = 177
          object Duplicate1: TMenuItem
            Caption = 'Duplicate...'
            HelpContext = 1211
            ImageIndex = 13
          end
          object Send1: TMenuItem
            Caption = 'Send by Email...'
            ImageIndex = 47
          end
        end
        object Merge2: TMenuItem
          Caption = 'Step 3 - Merge...'
          HelpContext = 900
          ImageIndex = 46
        end
        object N41: TMenuItem
          Caption = '-'
        end
        object Automate1: TMenuItem
          Caption = 'Step 2 && 3 -Synchronize...'
          ImageIndex = 176
        end
      end
      object N37: TMenuItem
        Caption = '-'
      end
      object Merge1: TMenuItem
        Caption = 'Maintenance'
        ImageIndex = 54
        object Backup2: TMenuItem
          Caption = 'Backup'
          ImageIndex = 43
          object Backup3: TMenuItem
            Caption = 'Create...'
          end
          object Restore1: TMenuItem
            Caption = 'Restore...'
          end
        end
        object Packfile1: TMenuItem
          Caption = 'Pack or Repair Datafile'
        end
        object N29: TMenuItem
          Caption = '-'
        end
        object Clearcodings1: TMenuItem
          Caption = 'Clear all Codings...'
          HelpContext = 910
        end
        object Findlostcodings1: TMenuItem
          Caption = 'Retrieve Misplaced Codes...'
          HelpContext = 920
        end
      end
      object N11: TMenuItem
        Caption = '-'
      end
      object ProjectProperties: TMenuItem
        Tag = -1
        Caption = 'Project Properties...'
        ImageIndex = 30
      end
      object Notepad1: TMenuItem
        Caption = 'Notes...'
        ImageIndex = 56
        ShortCut = 114
      end
      object Outputmanager1: TMenuItem
        Caption = 'Report Manager...'
        ImageIndex = 50
      end
      object Log1: TMenuItem
        Caption = 'Command Log...'
        ImageIndex = 48
      end
      object N15: TMenuItem
        Caption = '-'
      end
      object AISettings1: TMenuItem
        Caption = 'AI Setup'
        ImageIndex = 188
        object APIkeysettings1: TMenuItem
          Caption = 'AI Engine Settings..'
          Hint = '-1'
        end
        object Projectsettings1: TMenuItem
          Caption = 'Project Settings...'
          Hint = '-1'
        end
        object TranscriptionSettings1: TMenuItem
          Caption = 'Transcription Settings...'
        end
        object N64: TMenuItem
          Caption = '-'
        end
        object AIUsage1: TMenuItem
          Tag = -1
          Caption = 'AI Usage...'
          ImageIndex = 189
          ShortCut = 16460
        end
      end
      object Programsettings1: TMenuItem
        Caption = 'Program Setup...'
        ImageIndex = 51
      end
      object Printersetup1: TMenuItem
        Caption = 'Printer Setup...'
        ImageIndex = 170
      end
      object Menu1: TMenuItem
        Tag = -1
        Caption = 'Menu Level'
        HelpContext = 1410
        object Full1: TMenuItem
          Tag = -1
          Caption = 'Full mode'
          Checked = True
          GroupIndex = 48
          HelpContext = 1410
          RadioItem = True
        end
        object Basic1: TMenuItem
          Tag = -1
          Caption = 'Simple mode'
          GroupIndex = 48
          HelpContext = 1410
          RadioItem = True
        end
        object Custom1: TMenuItem
          Caption = 'Custom mode'
          GroupIndex = 48
          HelpContext = 1410
          RadioItem = True
        end
      end
      object LanguageMnu: TMenuItem
        Caption = 'Language'
        object English1: TMenuItem
          AutoCheck = True
          Caption = 'English'
          GroupIndex = 99
          RadioItem = True
        end
        object French1: TMenuItem
          AutoCheck = True
          Caption = 'Français'
          GroupIndex = 99
          RadioItem = True
        end
        object Spanish1: TMenuItem
          AutoCheck = True
          Caption = 'Español'
          GroupIndex = 99
          RadioItem = True
        end
        object Polish1: TMenuItem
          AutoCheck = True
          Caption = 'Polski'
          GroupIndex = 99
          RadioItem = True
        end
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object SwitchCoder: TMenuItem
        Tag = -1
        Caption = 'User Logoff...'
        Visible = False
      end
      object Quit1: TMenuItem
        Tag = -1
        Caption = 'Exit'
        ImageIndex = 20
      end
    end
  end
end
