object Form32: TForm32
  object MainMenu1: TMainMenu
    Left = -9223372036854775808
    object A1: TMenuItem
      Tag = 9223372036854775807
      ShortCut = 99999999999999999999999
      GroupIndex = 255
      ImageIndex = -2147483649
      Caption = #1114111#4294967296
    end
  end
end
