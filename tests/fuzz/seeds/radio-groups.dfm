object Form32: TForm32
  object MainMenu1: TMainMenu
    AutoLineReduction = maManual
    object M1: TMenuItem
      Caption = 'Mode'
      AutoLineReduction = maAutomatic
      object R1: TMenuItem
        Caption = 'One'
        RadioItem = True
        Checked = True
        GroupIndex = 3
        AutoCheck = True
        ShortCut = 114
      end
      object R2: TMenuItem
        Caption = 'Two'
        RadioItem = True
        Checked = True
        GroupIndex = 1
      end
      object S1: TMenuItem
        Caption = '-'
      end
      object R3: TMenuItem
        Caption = 'Three'
        GroupIndex = 2
        Enabled = False
        Visible = False
      end
    end
  end
end
