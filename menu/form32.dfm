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
          Bitmap = {file 'key.bmp'}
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
    object RecordMenu: TMenuItem
      Caption = 'Cases'
      object Add1: TMenuItem
        Caption = 'Add...'
        ImageIndex = 53
        ShortCut = 16462
      end
      object Append2: TMenuItem
        Caption = 'Append'
        object Appenddocuments1: TMenuItem
          Caption = 'Documents/Images...'
        end
        object Appendfromadatafile1: TMenuItem
          Caption = 'From a Datafile...'
        end
        object Fromatranscription1: TMenuItem
          Caption = 'From Audio/Video Transcriptions...'
        end
        object N55: TMenuItem
          Caption = '-'
        end
        object Monitorexternalsource1: TMenuItem
          Caption = 'Monitor External Source...'
        end
      end
      object N44: TMenuItem
        Caption = '-'
      end
      object Delete1: TMenuItem
        Tag = -1
        Caption = 'Delete...'
        Visible = False
      end
      object Deletemultiple1: TMenuItem
        Caption = 'Delete Cases...'
        ImageIndex = 52
      end
      object FindDuplicatesCmd: TMenuItem
        Caption = 'Find Duplicates...'
        ImageIndex = 131
      end
      object N3: TMenuItem
        Caption = '-'
      end
      object FilterCmd: TMenuItem
        Caption = 'Filter...'
        ImageIndex = 171
      end
      object Codefilter1: TMenuItem
        Caption = 'Code Filter...'
      end
      object CaseDescriptor: TMenuItem
        Caption = 'Grouping/Descriptor...'
        ImageIndex = 22
      end
      object N18: TMenuItem
        Caption = '-'
      end
      object Expandall2: TMenuItem
        Caption = 'Expand All'
        Bitmap = {file 'expandall.bmp'}
      end
      object Collapseall2: TMenuItem
        Caption = 'Collapse All'
        Bitmap = {file 'collapseall.bmp'}
      end
    end
    object VariableMenu: TMenuItem
      Caption = 'Variables'
      object Add2: TMenuItem
        Caption = 'Add...'
        ImageIndex = 24
      end
      object Delete2: TMenuItem
        Caption = 'Delete...'
        ImageIndex = 19
      end
      object Compute1: TMenuItem
        Caption = 'Compute...'
        ImageIndex = 57
      end
      object Restructure1: TMenuItem
        Caption = 'Restructure'
        Visible = False
        object Extract2: TMenuItem
          Caption = 'Extract...'
          ImageIndex = 186
        end
        object Combine3: TMenuItem
          Caption = 'Concatenate...'
          ImageIndex = 185
        end
      end
      object Transform1: TMenuItem
        Caption = 'Transform'
        object asNominal: TMenuItem
          Tag = 3
          Caption = 'String -> Nominal/Ordinal'
        end
        object asDocument: TMenuItem
          Tag = 5
          Caption = 'String -> Document'
        end
        object StringNumeric2: TMenuItem
          Caption = 'String -> Numeric'
        end
        object StringDate1: TMenuItem
          Caption = 'String -> Date'
        end
        object StringDateTime1: TMenuItem
          Tag = 1
          Caption = 'String -> Date && Time'
        end
        object asInteger: TMenuItem
          Tag = 1
          Caption = 'Real -> Integer'
        end
        object asString2: TMenuItem
          Tag = 6
          Caption = 'Real -> String'
        end
        object AsNominal2: TMenuItem
          Tag = 3
          Caption = 'Real -> Nominal/Ordinal'
        end
        object asFloat: TMenuItem
          Tag = 2
          Caption = 'Integer -> Real'
        end
        object AsString3: TMenuItem
          Tag = 7
          Caption = 'Integer -> String'
        end
        object AsNominal3: TMenuItem
          Tag = 3
          Caption = 'Integer -> Nominal/Ordinal'
        end
        object asString: TMenuItem
          Tag = 4
          Caption = 'Nominal -> String'
        end
        object DateString2: TMenuItem
          Tag = 8
          Caption = 'Date -> String'
        end
        object DateNominal2: TMenuItem
          Tag = 3
          Caption = 'Date -> Nominal/Ordinal'
        end
        object DocumentToString: TMenuItem
          Caption = 'Document -> String'
        end
        object FilenameDocument1: TMenuItem
          Caption = 'Filename -> Document'
        end
        object N35: TMenuItem
          Caption = '-'
        end
        object Recode1: TMenuItem
          Caption = 'Recode...'
        end
        object Binning2: TMenuItem
          Caption = 'Binning...'
        end
        object TransformDate2: TMenuItem
          Caption = 'Transform date...'
        end
        object ComputeNumber2: TMenuItem
          Caption = 'Numeric Compute...'
        end
      end
      object AIAssist2: TMenuItem
        Caption = 'AI Operations'
        ImageIndex = 188
        object Exrtract1: TMenuItem
          Caption = 'Extract / Summarize...'
          ImageIndex = 187
        end
        object AnalyzeTransform1: TMenuItem
          Tag = -1
          Caption = 'Analyse / Transform...'
          ImageIndex = 187
        end
        object N60: TMenuItem
          Caption = '-'
        end
        object SelectCreateEditScripts1: TMenuItem
          Tag = -1
          Caption = 'Select/Edit/Create Data Scripts...'
        end
      end
      object Classify1: TMenuItem
        Caption = 'Classify...'
        ImageIndex = 183
      end
      object Reorder1: TMenuItem
        Caption = 'Reorder...'
        Enabled = False
        ImageIndex = 25
      end
      object N43: TMenuItem
        Caption = '-'
      end
      object Append1: TMenuItem
        Caption = 'Append from a File...'
      end
      object Geocoding1: TMenuItem
        Caption = 'Geocoding...'
        ImageIndex = 116
      end
      object N13: TMenuItem
        Caption = '-'
      end
      object Editlabels1: TMenuItem
        Caption = 'Properties...'
        ImageIndex = 24
      end
      object Statistics1: TMenuItem
        Caption = 'Statistics...'
        ImageIndex = 76
      end
      object Spreadsheet1: TMenuItem
        Caption = 'Spreadsheet Editor...'
        ImageIndex = 77
      end
    end
    object CodeMenu: TMenuItem
      Caption = 'Codes'
      object Add3: TMenuItem
        Caption = 'Add...'
        ImageIndex = 69
        ShortCut = 16429
      end
      object Delete3: TMenuItem
        Caption = 'Delete...'
        ImageIndex = 70
      end
      object Edit1: TMenuItem
        Caption = 'Edit...'
        ImageIndex = 71
      end
      object N31: TMenuItem
        Caption = '-'
      end
      object Replace1: TMenuItem
        Caption = 'Search && Replace...'
        ImageIndex = 73
      end
      object Split1: TMenuItem
        Caption = 'Split Code...'
        ImageIndex = 68
      end
      object Mergeinto1: TMenuItem
        Caption = 'Merge into...'
        ImageIndex = 72
      end
      object Combine1: TMenuItem
        Caption = 'Combine...'
        ImageIndex = 75
      end
      object VirtualMerge1: TMenuItem
        Caption = 'Virtual Grouping'
        HelpContext = 1450
      end
      object Consolidate2: TMenuItem
        Caption = 'Consolidate'
        ImageIndex = 67
        object Consolidate1: TMenuItem
          Tag = -1
          Caption = 'Manual...'
        end
        object Automatically1: TMenuItem
          Tag = -1
          Caption = 'Automatic'
        end
      end
      object N28: TMenuItem
        Caption = '-'
      end
      object ExpandallCodes: TMenuItem
        Caption = 'Expand All'
        ImageIndex = 95
      end
      object CollapseallCodes: TMenuItem
        Caption = 'Collapse All'
        ImageIndex = 96
      end
      object SortCodebook1: TMenuItem
        Caption = 'Sort Codebook'
        ImageIndex = 74
      end
      object Hide2: TMenuItem
        Caption = 'Hide Coding Stripes'
      end
      object Redact1: TMenuItem
        Caption = 'Redact...'
        ImageIndex = 174
      end
      object N25: TMenuItem
        Caption = '-'
      end
      object Codesystem1: TMenuItem
        Caption = 'Import...'
      end
      object Export3: TMenuItem
        Caption = 'Export...'
      end
      object Print3: TMenuItem
        Caption = 'Print Codebook...'
        ImageIndex = 27
      end
      object N20: TMenuItem
        Caption = '-'
      end
      object SetCodeName1: TMenuItem
        Tag = -1
        Caption = 'Coder Name...'
        Visible = False
      end
      object Codemarkscolor1: TMenuItem
        Caption = 'Coding Stripes Color'
        object Bycode2: TMenuItem
          Caption = 'By code'
          Checked = True
          GroupIndex = 41
          RadioItem = True
        end
        object Bycoder1: TMenuItem
          Caption = 'By coder'
          GroupIndex = 41
          RadioItem = True
        end
      end
    end
    object ImageMenu: TMenuItem
      Caption = 'Image'
      Visible = False
      object Imagefile1: TMenuItem
        Caption = 'File'
        object Load1: TMenuItem
          Caption = 'Import...'
          ImageIndex = 4
        end
        object Savetodisk1: TMenuItem
          Caption = 'Export...'
          ImageIndex = 14
        end
      end
      object Paste2: TMenuItem
        Caption = 'Paste Bitmap'
        ImageIndex = 2
      end
      object N26: TMenuItem
        Caption = '-'
      end
      object Scalle1: TMenuItem
        Caption = 'Scale...'
        ImageIndex = 132
      end
      object Rotate1: TMenuItem
        Caption = 'Rotate'
        ImageIndex = 133
        object Left1: TMenuItem
          Caption = '90° Left'
          ImageIndex = 135
        end
        object Right1: TMenuItem
          Caption = '90° Right'
          ImageIndex = 136
        end
        object N180degree1: TMenuItem
          Caption = '180°'
          ImageIndex = 134
        end
      end
      object N54: TMenuItem
        Caption = '-'
      end
      object Zoomin1: TMenuItem
        Caption = 'Zoom in'
        ImageIndex = 92
      end
      object Zoomout1: TMenuItem
        Caption = 'Zoom out'
        ImageIndex = 91
      end
      object Zoom1: TMenuItem
        Caption = 'Zoom'
        object N251: TMenuItem
          Tag = 25
          Caption = '25%'
        end
        object N501: TMenuItem
          Tag = 50
          Caption = '50%'
        end
        object N1001: TMenuItem
          Tag = 75
          Caption = '75%'
        end
        object N1002: TMenuItem
          Tag = 100
          Caption = '100%'
        end
        object N1501: TMenuItem
          Tag = 150
          Caption = '150%'
        end
        object N2001: TMenuItem
          Tag = 200
          Caption = '200%'
        end
        object N3001: TMenuItem
          Tag = 300
          Caption = '300%'
        end
        object Fittowindow1: TMenuItem
          Caption = 'Fit window'
        end
      end
      object Highlight1: TMenuItem
        Caption = 'Highlight...'
      end
      object N32: TMenuItem
        Caption = '-'
      end
      object Viewtoolbar2: TMenuItem
        Caption = 'View toolbar'
        Checked = True
      end
      object Viewcodingpanel1: TMenuItem
        Caption = 'View coding bar'
        Checked = True
      end
      object Edit2: TMenuItem
        Tag = -1
        Caption = 'Edit'
        Visible = False
      end
    end
    object GridMenu: TMenuItem
      Caption = 'Grid'
      object Visible1: TMenuItem
        Caption = 'View'
        ImageIndex = 77
        object On1: TMenuItem
          Caption = 'On'
          GroupIndex = 55
          RadioItem = True
        end
        object Off1: TMenuItem
          Caption = 'Off'
          GroupIndex = 55
          RadioItem = True
        end
      end
      object Filter2: TMenuItem
        Caption = 'Filter'
        ImageIndex = 169
        object FilterOff: TMenuItem
          Caption = 'Disable'
          GroupIndex = 54
        end
        object FilterOn: TMenuItem
          Caption = 'Edit...'
          GroupIndex = 54
        end
      end
      object Sort2: TMenuItem
        Caption = 'Sort'
        ImageIndex = 154
        object Alphabetically1: TMenuItem
          Caption = 'Alphabetically'
        end
        object extLength1: TMenuItem
          Caption = 'Text length'
        end
        object Numberofcodes1: TMenuItem
          Caption = 'Number of codes'
        end
        object Recordnumber1: TMenuItem
          Caption = 'Record number'
        end
      end
      object WordCloud1: TMenuItem
        Caption = 'Word Cloud...'
        ImageIndex = 150
      end
      object N57: TMenuItem
        Caption = '-'
      end
      object Settings4: TMenuItem
        Caption = 'Settings...'
        ImageIndex = 51
      end
    end
    object EditMenu: TMenuItem
      Caption = 'Document'
      object CutCmd: TMenuItem
        Caption = 'Cut'
        ImageIndex = 0
      end
      object CopyCmd: TMenuItem
        Caption = 'Copy'
        ImageIndex = 1
      end
      object PasteCmd: TMenuItem
        Caption = 'Paste'
        ImageIndex = 2
      end
      object SaveQuote2: TMenuItem
        Caption = 'Save Quote'
        ImageIndex = 29
      end
      object SelectAllCmd: TMenuItem
        Tag = -1
        Caption = 'Select All'
        Visible = False
      end
      object N23: TMenuItem
        Caption = '-'
      end
      object Searchtext1: TMenuItem
        Caption = 'Find...'
        ImageIndex = 16
        ShortCut = 16454
      end
      object Replacetext1: TMenuItem
        Caption = 'Replace...'
        ImageIndex = 42
        ShortCut = 16466
      end
      object N22: TMenuItem
        Caption = '-'
      end
      object File2: TMenuItem
        Caption = 'Document File'
        object Import2: TMenuItem
          Caption = 'Import...'
          ImageIndex = 63
        end
        object Export2: TMenuItem
          Caption = 'Export...'
        end
      end
      object Print4: TMenuItem
        Caption = 'Print'
        ImageIndex = 27
        object Print1: TMenuItem
          Caption = 'Document only...'
          ImageIndex = 180
        end
        object DocumentCodes1: TMenuItem
          Caption = 'Document && Codes...'
          ImageIndex = 181
        end
      end
      object Format1: TMenuItem
        Caption = 'Format'
        object Font1: TMenuItem
          Caption = 'Font...'
          ImageIndex = 15
        end
        object Paragraph2: TMenuItem
          Caption = 'Paragraph...'
          ImageIndex = 84
        end
        object Border2: TMenuItem
          Caption = 'Border...'
          ImageIndex = 82
        end
        object Tab1: TMenuItem
          Caption = 'Tab stops...'
          ImageIndex = 81
        end
        object Bullets2: TMenuItem
          Caption = 'Bullets...'
          ImageIndex = 90
        end
        object Page2: TMenuItem
          Caption = 'Page...'
          ImageIndex = 89
        end
        object N52: TMenuItem
          Caption = '-'
        end
        object RedactSelection: TMenuItem
          Caption = 'Redact'
          ImageIndex = 174
        end
        object FixParagraph1: TMenuItem
          Caption = 'Fix Paragraphs'
          ImageIndex = 107
          object CurrentselectionMnu: TMenuItem
            Caption = 'Current selection'
          end
          object CurrentdocumentMnu: TMenuItem
            Tag = 1
            Caption = 'Current document'
          end
          object AllcasesMnu: TMenuItem
            Tag = 2
            Caption = 'All cases'
          end
        end
      end
      object N2: TMenuItem
        Caption = '-'
      end
      object SpellChecking1: TMenuItem
        Caption = 'Spell Checking'
        ImageIndex = 18
        object Currentdocument1: TMenuItem
          Caption = 'Current Document (manual)...'
          ImageIndex = 79
        end
        object Unknowwords1: TMenuItem
          Caption = 'All Cases (semi-automatic)...'
          ImageIndex = 78
        end
        object N7: TMenuItem
          Caption = '-'
        end
        object Settings1: TMenuItem
          Caption = 'Settings...'
          ImageIndex = 30
        end
      end
      object N17: TMenuItem
        Caption = '-'
      end
      object Hyperlink1: TMenuItem
        Caption = 'Hyperlink'
        ImageIndex = 11
        object CreateLink1: TMenuItem
          Caption = 'Create...'
          ImageIndex = 7
        end
        object EditLink1: TMenuItem
          Caption = 'Edit...'
          ImageIndex = 10
        end
        object RemoveLink1: TMenuItem
          Caption = 'Remove'
          ImageIndex = 9
        end
        object N48: TMenuItem
          Caption = '-'
        end
        object SetAsDestination3: TMenuItem
          Caption = 'Set as destination'
        end
      end
      object Textviewmode1: TMenuItem
        Caption = 'Text View'
        object Draftmode1: TMenuItem
          Caption = 'Draft mode'
          Checked = True
          GroupIndex = 1
          RadioItem = True
        end
        object Pagemode1: TMenuItem
          Caption = 'Page mode'
          GroupIndex = 1
          RadioItem = True
        end
        object N24: TMenuItem
          Caption = '-'
          GroupIndex = 1
        end
        object ViewToolBar: TMenuItem
          Caption = 'View Tool Bar'
          Checked = True
          GroupIndex = 1
        end
        object Viewcodebar1: TMenuItem
          Caption = 'View Coding Bar'
          Checked = True
          GroupIndex = 1
        end
        object ViewRuler: TMenuItem
          Caption = 'View Ruler'
          Checked = True
          GroupIndex = 1
        end
        object Viewcodepanel1: TMenuItem
          Caption = 'View Code Panel'
          Checked = True
          GroupIndex = 1
        end
        object Viewlinenumbers1: TMenuItem
          Caption = 'View Line Numbers'
          GroupIndex = 1
        end
      end
      object Zoom2: TMenuItem
        Caption = 'Zoom'
        object Z50: TMenuItem
          Tag = 50
          Caption = '50%'
          GroupIndex = 145
          RadioItem = True
        end
        object Z75: TMenuItem
          Tag = 75
          Caption = '75%'
          GroupIndex = 145
          RadioItem = True
        end
        object Z100: TMenuItem
          Tag = 100
          Caption = '100%'
          Checked = True
          GroupIndex = 145
          RadioItem = True
        end
        object Z125: TMenuItem
          Tag = 125
          Caption = '125%'
          GroupIndex = 145
          RadioItem = True
        end
        object Z150: TMenuItem
          Tag = 150
          Caption = '150%'
          GroupIndex = 145
          RadioItem = True
        end
        object Z200: TMenuItem
          Tag = 200
          Caption = '200%'
          GroupIndex = 145
          RadioItem = True
        end
        object N56: TMenuItem
          Caption = '-'
          GroupIndex = 145
        end
        object ZOther: TMenuItem
          Caption = 'Other...'
          GroupIndex = 145
          RadioItem = True
        end
      end
      object Highlightcodedtext1: TMenuItem
        Caption = 'Coded text'
        ImageIndex = 6
        object CodeView0: TMenuItem
          Caption = 'Normal'
          Checked = True
          GroupIndex = 1
          HelpContext = 1220
          RadioItem = True
        end
        object CodeView1: TMenuItem
          Tag = 1
          Caption = 'Highlight'
          GroupIndex = 1
          HelpContext = 1220
          RadioItem = True
        end
        object CodeView2: TMenuItem
          Tag = 2
          Caption = 'Dim text'
          GroupIndex = 1
          HelpContext = 1220
          RadioItem = True
        end
        object CodeView3: TMenuItem
          Tag = 3
          Caption = 'Hide text'
          GroupIndex = 1
          HelpContext = 1220
          RadioItem = True
        end
        object CodeView4: TMenuItem
          Tag = 4
          Caption = 'Mask text'
          GroupIndex = 1
          HelpContext = 1220
          RadioItem = True
        end
        object CodeView5: TMenuItem
          Tag = 5
          Caption = 'Code colors'
          GroupIndex = 1
          HelpContext = 1220
          RadioItem = True
        end
        object N33: TMenuItem
          Caption = '-'
          GroupIndex = 2
        end
        object Settings2: TMenuItem
          Caption = 'Settings...'
          GroupIndex = 2
          HelpContext = 1220
        end
      end
      object N63: TMenuItem
        Caption = '-'
      end
      object AIAssist1: TMenuItem
        Caption = 'AI Assist'
        GroupIndex = 12
        ImageIndex = 188
        object extsummary1: TMenuItem
          Tag = 1
          Caption = 'Text summary...'
        end
        object Bulletpointssummary1: TMenuItem
          Tag = 2
          Caption = 'Bullet points summary...'
        end
        object Analysis2: TMenuItem
          Caption = 'Analysis/Transformation'
          ImageIndex = 187
        end
        object N62: TMenuItem
          Caption = '-'
        end
        object Askaquestion1: TMenuItem
          Tag = 3
          Caption = 'Ask a question...'
        end
      end
      object Overview1: TMenuItem
        Caption = 'Coding Overview'
        GroupIndex = 12
      end
      object ChartDoc1: TMenuItem
        Caption = 'Chart...'
        GroupIndex = 12
        ImageIndex = 40
        ShortCut = 119
      end
      object Wordclould2: TMenuItem
        Caption = 'Word cloud...'
        GroupIndex = 12
        ImageIndex = 150
      end
      object N34: TMenuItem
        Caption = '-'
        GroupIndex = 12
      end
      object MemoReadOnly: TMenuItem
        Caption = 'Read Only'
        GroupIndex = 12
        Visible = False
      end
    end
    object RetrievalMenu: TMenuItem
      Caption = 'Retrieve'
      object Textretrieval1: TMenuItem
        Caption = 'Text Retrieval...'
        ImageIndex = 59
      end
      object StructureSegmentation1: TMenuItem
        Caption = 'Section Retrieval...'
        ImageIndex = 33
      end
      object AIRetrieval1: TMenuItem
        Caption = 'AI Retrieval...'
        ImageIndex = 188
      end
      object Speakers1: TMenuItem
        Caption = 'Speaker Segments...'
        ImageIndex = 184
      end
      object KeywordRetrieval1: TMenuItem
        Caption = 'Keyword Retrieval...'
        ImageIndex = 58
      end
      object TimeLocation: TMenuItem
        Caption = 'Date && Location...'
        ImageIndex = 101
      end
      object N16: TMenuItem
        Caption = '-'
      end
      object ClusterRetrieval1: TMenuItem
        Caption = 'Cluster Extraction...'
        ImageIndex = 44
      end
      object CodeSimilarity1: TMenuItem
        Caption = 'Code Similarity...'
        ImageIndex = 45
      end
      object QuerybyExample1: TMenuItem
        Caption = 'Query by Example...'
        ImageIndex = 60
      end
      object N47: TMenuItem
        Caption = '-'
      end
      object CodeRetrieval: TMenuItem
        Caption = 'Coding Retrieval...'
        ImageIndex = 62
      end
      object Listcomments1: TMenuItem
        Caption = 'List Memos...'
        ImageIndex = 61
      end
      object Listcoding1: TMenuItem
        Caption = 'List Hyperlinks...'
        ImageIndex = 11
      end
      object QuotationMatrix1: TMenuItem
        Caption = 'Quotation Matrix...'
        ImageIndex = 158
      end
    end
    object AnalyzeMenu: TMenuItem
      Caption = 'Analyze'
      object List1: TMenuItem
        Caption = 'Coding Frequency...'
        ImageIndex = 40
      end
      object Bycode1: TMenuItem
        Caption = 'Coding Co-occurrences...'
        ImageIndex = 139
      end
      object CaseSimilarity1: TMenuItem
        Caption = 'Case Similarity...'
        ImageIndex = 140
      end
      object Sequence1: TMenuItem
        Caption = 'Coding Sequences...'
        ImageIndex = 38
      end
      object Codestatistics1: TMenuItem
        Caption = 'Coding by Variables...'
        ImageIndex = 39
      end
      object Bycoders1: TMenuItem
        Caption = 'Coding Agreement...'
        ImageIndex = 87
      end
      object N8: TMenuItem
        Caption = '-'
      end
      object AIScripts: TMenuItem
        Caption = 'AI Analysis scripts'
        ImageIndex = 188
        object Openendedcodings1: TMenuItem
          Caption = 'Open-Ended Analysis && Codings...'
          HelpContext = 2520
          ImageIndex = 187
        end
        object Sentimentanalysis1: TMenuItem
          Caption = 'Case and Feature-Level Sentiment...'
          HelpContext = 2530
          ImageIndex = 187
        end
        object N65: TMenuItem
          Caption = '-'
        end
        object ExtractionCategorization1: TMenuItem
          Caption = 'Document Analysis && Coding...'
          ImageIndex = 187
        end
      end
      object Wordfrequencies1: TMenuItem
        Caption = 'Word/Phrase Frequencies...'
        ImageIndex = 150
      end
      object N58: TMenuItem
        Caption = '-'
      end
      object RunTallyfern: TMenuItem
        Caption = 'Content Analysis...'
        ImageIndex = 36
      end
      object RunQuorrel: TMenuItem
        Caption = 'Statistical Analysis...'
        ImageIndex = 37
      end
    end
    object Help1: TMenuItem
      Caption = 'Help'
      object Help2: TMenuItem
        Caption = 'Contents'
        ImageIndex = 66
      end
      object N12: TMenuItem
        Caption = '-'
      end
      object AIAssistant2: TMenuItem
        Caption = 'AI Assistant...'
        ImageIndex = 188
        ShortCut = 116
      end
      object Tallyfernhomepage1: TMenuItem
        Caption = 'Quillmark Home Page'
      end
      object BrindlewoodResearchhomepage1: TMenuItem
        Caption = 'Brindlewood Research Home Page'
      end
      object BrindlewoodResearchforum1: TMenuItem
        Caption = 'Brindlewood Research Forum'
        Visible = False
      end
      object ContactBrindlewoodResearch1: TMenuItem
        Caption = 'Email Brindlewood Research'
        ImageIndex = 64
      end
      object N46: TMenuItem
        Caption = '-'
      end
      object WebUpdate2: TMenuItem
        Caption = 'Web Update...'
      end
      object N5: TMenuItem
        Caption = '-'
      end
      object Listshortcuts1: TMenuItem
        Caption = 'List Shortcuts...'
        ImageIndex = 65
        ShortCut = 115
      end
      object Whatsnewinv301: TMenuItem
        Caption = 'What''s New in v2026...'
      end
      object N42: TMenuItem
        Caption = '-'
        GroupIndex = 1
      end
      object About1: TMenuItem
        Caption = '&About...'
        GroupIndex = 1
      end
    end
  end
end
